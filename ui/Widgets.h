#pragma once
// A picture of the artwork (SVG, stretched over its place), and a picture that is a button.

#include <QImage>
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

} // namespace vx
