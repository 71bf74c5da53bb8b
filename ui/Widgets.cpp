#include "ui/Widgets.h"

#include <algorithm>

#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include "ui/Look.h"
#include "ui/TwipsLayout.h"

namespace vx {

Picture::Picture(const QString& resource, bool clickable, QWidget* parent)
    : QWidget(parent), renderer_(resource), clickable_(clickable) {
    renderer_.setAspectRatioMode(Qt::IgnoreAspectRatio);
    if (clickable_) setCursor(Qt::PointingHandCursor);
}

void Picture::SetResource(const QString& resource) {
    renderer_.load(resource);
    renderer_.setAspectRatioMode(Qt::IgnoreAspectRatio);
    rendered_ = QImage();
    update();
}

void Picture::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    if (rendered_.size() != pixels) {
        rendered_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        rendered_.setDevicePixelRatio(ratio);
        rendered_.fill(Qt::transparent);
        QPainter artwork(&rendered_);
        renderer_.render(&artwork, QRectF(QPointF(0, 0), QSizeF(size())));
    }
    QPainter painter(this);
    if (!(clickable_ && (hovered_ || pressed_))) {
        painter.drawImage(0, 0, rendered_);
        return;
    }
    // Lighten under the mouse, darken while pressed, only where the artwork is.
    QImage tinted = rendered_;
    QPainter tint(&tinted);
    tint.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    tint.fillRect(QRectF(QPointF(0, 0), QSizeF(size())), pressed_ ? QColor(0, 0, 0, 40) : QColor(255, 255, 255, 50));
    tint.end();
    painter.drawImage(0, 0, tinted);
}

void Picture::mousePressEvent(QMouseEvent* event) {
    if (!clickable_ || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressed_ = true;
    update();
}

void Picture::mouseReleaseEvent(QMouseEvent* event) {
    if (!clickable_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    const bool wasPressed = pressed_;
    pressed_ = false;
    update();
    if (wasPressed && rect().contains(event->position().toPoint())) emit clicked();
}

void Picture::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void Picture::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}

TwipsLayout* SetUpSizableWindow(QWidget* window, const char* name, const QString& title, int widthTwips,
                                int heightTwips) {
    InitArtwork();
    window->setObjectName(name);
    window->setWindowTitle(title);
    window->setWindowIcon(QIcon(Artwork("icon.svg")));
    UseTextColour(window);
    auto* layout = new TwipsLayout(window, widthTwips, heightTwips);
    auto* background = new Picture(Artwork("window.svg"), false, window);
    background->setObjectName("Background");
    layout->Place(background, 0, 0, widthTwips, heightTwips);
    return layout;
}

void CentreOnOwner(QWidget* window) {
    const QWidget* owner = window->parentWidget();
    if (!owner) return;
    const QScreen* where = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = where->availableGeometry();
    window->winId(); // the native window, whose frame the window system knows
    // Before its first showing a window has not taken its layout's size yet.
    QSize size = window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
    const QSize border = window->frameGeometry().size() - window->geometry().size();
    // Larger than the screen: smaller, in its proportions, as far as the window allows.
    if (const QSize room = area.size() - border; size.width() > room.width() || size.height() > room.height()) {
        size = size.scaled(room, Qt::KeepAspectRatio).expandedTo(window->minimumSizeHint());
        window->resize(size);
    }
    QRect frame(QPoint(), size + border);
    frame.moveCenter(owner->frameGeometry().center());
    // The top left corner wins when the window is still larger than the screen: its title bar stays reachable.
    frame.moveRight(std::min(frame.right(), area.right()));
    frame.moveBottom(std::min(frame.bottom(), area.bottom()));
    frame.moveLeft(std::max(frame.left(), area.left()));
    frame.moveTop(std::max(frame.top(), area.top()));
    window->move(frame.topLeft());
}

int FittingLabel::Flags() const { return static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0); }

QFont FittingLabel::FittedFont() const {
    QFont fitted = font();
    const QRect place = contentsRect();
    const int full = QFontInfo(fitted).pixelSize();
    for (int pixels = full; pixels > full / 2; --pixels) {
        fitted.setPixelSize(pixels);
        const QRect needed = QFontMetrics(fitted).boundingRect(place, Flags(), text());
        if (needed.width() <= place.width() && needed.height() <= place.height()) break;
    }
    return fitted;
}

void FittingLabel::paintEvent(QPaintEvent* event) {
    if (textFormat() == Qt::RichText || text().isEmpty()) return QLabel::paintEvent(event);
    QPainter painter(this);
    drawFrame(&painter);
    painter.setFont(FittedFont());
    style()->drawItemText(&painter, contentsRect(), Flags(), palette(), isEnabled(), text(), foregroundRole());
}

} // namespace vx
