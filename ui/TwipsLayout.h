#pragma once
// Places the controls of a window by their rectangles in twips (15 twips to a pixel at 96 dpi) on a
// client area of a fixed design size, and scales places and fonts with the window, so that a
// window keeps its proportions at any size.

#include <QFont>
#include <QLayout>
#include <QList>
#include <QRect>

namespace vx {

inline constexpr double kTwipsPerPixel = 15.0;

class TwipsLayout final : public QLayout {
public:
    TwipsLayout(QWidget* window, int widthTwips, int heightTwips);
    ~TwipsLayout() override;

    // Places the widget; its font, given in points, is scaled with the window.
    void Place(QWidget* widget, int left, int top, int width, int height, const QFont& font);
    // Places a widget that shows no text of its own.
    void Place(QWidget* widget, int left, int top, int width, int height);

    // Pixels of the client area at scale 1.
    QSize DesignSize() const;
    // The scale at which the window is shown now.
    double Scale() const { return scale_; }

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return static_cast<int>(entries_.size()); }
    QSize sizeHint() const override { return DesignSize(); }
    QSize minimumSize() const override { return DesignSize() / 4; }
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        QLayoutItem* item;
        QRect twips;
        QFont font;
        bool scalesFont;
    };
    void Add(QWidget* widget, const QRect& twips, const QFont& font, bool scalesFont);

    QList<Entry> entries_;
    QSize designTwips_;
    double scale_ = 1.0;
};

} // namespace vx
