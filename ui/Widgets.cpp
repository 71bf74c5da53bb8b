/*
 * Small widgets and helpers shared by the windows. Picture renders SVG artwork once per
 * device-pixel size into rendered_ and, when clickable, tints it on hover and press and emits
 * clicked on a release inside it. CentreOnOwner sizes and places a window over its parent within
 * the screen. WrapAtBlanksAndSeparators breaks text into lines that fit a width, and FittingLabel
 * uses it, shrinking its font step by step until the wrapped text fits its contents rect.
 */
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
    // An empty image never matches the widget's pixel size, so the next paint renders the new
    // artwork.
    rendered_ = QImage();
    update();
}

void Picture::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    // The cache is kept in device pixels; a change of size or of screen ratio renders it again.
    const QSize pixels = size() * ratio;
    if (rendered_.size() != pixels) {
        rendered_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        rendered_.setDevicePixelRatio(ratio);
        rendered_.fill(Qt::transparent);
        QPainter artwork(&rendered_);
        // The painter works in logical pixels because the image carries the ratio, so the artwork
        // is stretched over the widget's size.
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
    // SourceAtop keeps the artwork's alpha: transparent parts stay untinted.
    tint.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    tint.fillRect(QRectF(QPointF(0, 0), QSizeF(size())), pressed_ ? QColor(0, 0, 0, 40) : QColor(255, 255, 255, 50));
    tint.end();
    painter.drawImage(0, 0, tinted);
}

void Picture::mousePressEvent(QMouseEvent* event) {
    // Other buttons, and any press on a picture that is not clickable, go to QWidget so the parent
    // still receives them.
    if (!clickable_ || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressed_ = true;
    update();
}

void Picture::mouseReleaseEvent(QMouseEvent* event) {
    if (!clickable_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    const bool wasPressed = pressed_;
    pressed_ = false;
    update();
    // A click needs both the press and the release on the picture; a release dragged outside only
    // clears the pressed look.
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

QLabel* PlainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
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
    // The border is what the frame adds around the client area: title bar and edges.
    const QSize border = window->frameGeometry().size() - window->geometry().size();
    // Larger than the screen: smaller, in its proportions, as far as the window allows.
    if (const QSize room = area.size() - border; size.width() > room.width() || size.height() > room.height()) {
        // The aspect-ratio scaling stops at the minimum size hint, so the window may still be
        // larger than the room.
        size = size.scaled(room, Qt::KeepAspectRatio).expandedTo(window->minimumSizeHint());
        window->resize(size);
    }
    QRect frame(QPoint(), size + border);
    // With the available area 0 to 1919 wide and a frame 2000 wide centred at 960, left is -40;
    // moveRight brings the right edge to 1919 and left to -80, then moveLeft puts it at 0.
    frame.moveCenter(owner->frameGeometry().center());
    // The top left corner wins when the window is still larger than the screen: its title bar stays reachable.
    frame.moveRight(std::min(frame.right(), area.right()));
    frame.moveBottom(std::min(frame.bottom(), area.bottom()));
    frame.moveLeft(std::max(frame.left(), area.left()));
    frame.moveTop(std::max(frame.top(), area.top()));
    window->move(frame.topLeft());
}

namespace {

// The pieces of a line between the places where it may break: after a blank, or after a path
// separator that is not followed by a blank.
QStringList BreakablePieces(const QString& line) {
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        const bool last = i + 1 == line.size();
        if (last || c == QLatin1Char(' ') ||
            ((c == QLatin1Char('/') || c == QLatin1Char('\\')) && line[i + 1] != QLatin1Char(' '))) {
            pieces << line.mid(start, i + 1 - start);
            start = i + 1;
        }
    }
    return pieces;
}

} // namespace

QString WrapAtBlanksAndSeparators(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList lines;
    // Lines are measured without their leading and trailing blanks, so a blank at a break takes no
    // room.
    const auto fits = [&](const QString& line) { return metrics.horizontalAdvance(line.trimmed()) <= width; };
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (QString piece : BreakablePieces(paragraph)) {
            if (fits(line + piece)) {
                line += piece;
                continue;
            }
            // The line so far is closed before a piece that does not fit.
            if (!line.trimmed().isEmpty()) lines << line.trimmed();
            line.clear();
            // A piece wider than the whole line: as many characters as fit, then the rest.
            while (!fits(piece)) {
                // At least one character is taken each time, even if it alone is too wide, so the
                // loop always ends. With room for "abcd", "abcdefghij" gives "abcd", "efgh", and
                // "ij" starts the next line.
                qsizetype n = 1;
                while (n < piece.size() && fits(piece.left(n + 1))) ++n;
                lines << piece.left(n);
                piece.remove(0, n);
            }
            line = piece;
        }
        // Each paragraph yields at least one line, so empty lines of the text are kept.
        lines << line.trimmed();
    }
    return lines.join(QLatin1Char('\n'));
}

QString FittingLabel::Wrap(const QFont& font) const {
    // Without word wrap the text keeps its own line breaks only.
    if (!wordWrap()) return text();
    return WrapAtBlanksAndSeparators(text(), QFontMetrics(font), contentsRect().width());
}

QFont FittingLabel::FittedFont() const {
    QFont fitted = font();
    const QRect place = contentsRect();
    const int full = QFontInfo(fitted).pixelSize();
    // Smaller until all of it fits; a text that fits nowhere is written at the smallest size.
    constexpr int kSmallest = 6;
    // The largest size whose wrapped text fits wins: from a 16-pixel font, sizes 16 down to 6 are
    // tried. If none fits, the font is left at the last size tried; a font smaller than 6 pixels
    // is tried at its own size only.
    for (int pixels = full; pixels >= std::min(full, kSmallest); --pixels) {
        fitted.setPixelSize(pixels);
        const QRect needed =
            QFontMetrics(fitted).boundingRect(place, static_cast<int>(alignment()), Wrap(fitted));
        if (needed.width() <= place.width() && needed.height() <= place.height()) break;
    }
    return fitted;
}

QString FittingLabel::WrappedText() const { return Wrap(FittedFont()); }

void FittingLabel::paintEvent(QPaintEvent* event) {
    // Rich text and an empty label are painted by QLabel as usual.
    if (textFormat() == Qt::RichText || text().isEmpty()) return QLabel::paintEvent(event);
    QPainter painter(this);
    drawFrame(&painter);
    const QFont fitted = FittedFont();
    painter.setFont(fitted);
    painter.setClipRect(contentsRect()); // never over a neighbouring control
    // The text is drawn already broken by Wrap, so the style's own wrapping does not change the
    // lines that FittedFont measured.
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(), isEnabled(),
                          Wrap(fitted), foregroundRole());
}

} // namespace vx
