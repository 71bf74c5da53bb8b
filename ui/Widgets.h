#pragma once
// A picture of the artwork (SVG, stretched over its place), a picture that is a button, and the
// set-up that the sizable skinned windows share.

#include <QImage>
#include <QLabel>
#include <QSvgRenderer>
#include <QWidget>

namespace vx {

class Picture final : public QWidget {
    Q_OBJECT
public:
    // resource: an SVG of the artwork (see Artwork()). A clickable picture shows the pointing hand
    // and lightens under the mouse.
    Picture(const QString& resource, bool clickable, QWidget* parent = nullptr);

    void SetResource(const QString& resource);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QSvgRenderer renderer_;
    QImage rendered_; // the artwork at the current size and pixel ratio
    bool clickable_;
    bool hovered_ = false;
    bool pressed_ = false;
};

// A label of fixed place that shows all of a text longer than the place was drawn for (a message
// with a deep folder path): it writes such a text smaller instead of cutting lines off. Lines break
// at blanks, or after a path separator inside a long path, never at a hyphen of a name.
class FittingLabel final : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    // The font in which the text is drawn now.
    QFont FittedFont() const;
    // The text as drawn now, one line per line.
    QString WrappedText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString Wrap(const QFont& font) const;
};

// Breaks text into lines no wider than width: at blanks, else after "/" or "\\"; a piece that is
// still too wide is broken where it must. Line feeds in the text are kept.
QString WrapAtBlanksAndSeparators(const QString& text, const QFontMetrics& metrics, int width);

// A label that shows its text as given: texts from files, the generator and the operator are never
// taken for markup.
QLabel* PlainLabel(const QString& text, QWidget* parent);

class TwipsLayout;

// Names, titles and skins a sizable window of the application (icon, text colour, background) and
// returns the layout that places its controls and rescales them with the window.
TwipsLayout* SetUpSizableWindow(QWidget* window, const char* name, const QString& title, int widthTwips,
                                int heightTwips);

// Puts a window over the middle of its owner, inside the owner's screen, so that it opens where the
// operator looks and never partly off the screen; a window larger than the screen is made smaller.
void CentreOnOwner(QWidget* window);

} // namespace vx
