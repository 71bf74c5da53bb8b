#include "ui/TwipsLayout.h"

#include <QWidget>
#include <QWidgetItem>
#include <algorithm>
#include <cmath>

namespace vx {
namespace {

constexpr double kPixelsPerPoint = 20.0 / kTwipsPerPixel; // a point is 20 twips

} // namespace

TwipsLayout::TwipsLayout(QWidget* window, int widthTwips, int heightTwips)
    : QLayout(window), designTwips_(widthTwips, heightTwips) {
    setContentsMargins(0, 0, 0, 0);
}

TwipsLayout::~TwipsLayout() {
    for (const Entry& entry : entries_) delete entry.item;
}

void TwipsLayout::Add(QWidget* widget, const QRect& twips, const QFont& font, bool scalesFont) {
    addChildWidget(widget);
    entries_.append({new QWidgetItem(widget), twips, font, scalesFont});
    invalidate();
}

void TwipsLayout::Place(QWidget* widget, int left, int top, int width, int height, const QFont& font) {
    Add(widget, QRect(left, top, width, height), font, true);
}

void TwipsLayout::Place(QWidget* widget, int left, int top, int width, int height) {
    Add(widget, QRect(left, top, width, height), QFont(), false);
}

QSize TwipsLayout::DesignSize() const {
    return QSize(static_cast<int>(std::lround(designTwips_.width() / kTwipsPerPixel)),
                 static_cast<int>(std::lround(designTwips_.height() / kTwipsPerPixel)));
}

void TwipsLayout::addItem(QLayoutItem* item) {
    // Items added without a place sit in the top left corner at their own size.
    const QSize size = item->sizeHint() * kTwipsPerPixel;
    entries_.append({item, QRect(QPoint(0, 0), size), QFont(), false});
}

QLayoutItem* TwipsLayout::itemAt(int index) const {
    return index >= 0 && index < entries_.size() ? entries_[index].item : nullptr;
}

QLayoutItem* TwipsLayout::takeAt(int index) {
    if (index < 0 || index >= entries_.size()) return nullptr;
    return entries_.takeAt(index).item;
}

void TwipsLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const double sx = rect.width() / (designTwips_.width() / kTwipsPerPixel);
    const double sy = rect.height() / (designTwips_.height() / kTwipsPerPixel);
    scale_ = std::min(sx, sy);
    // Edges are rounded rather than sizes, so that controls that touch in twips touch on screen.
    const auto x = [&](int twips) { return rect.x() + static_cast<int>(std::lround(twips / kTwipsPerPixel * sx)); };
    const auto y = [&](int twips) { return rect.y() + static_cast<int>(std::lround(twips / kTwipsPerPixel * sy)); };
    for (const Entry& entry : entries_) {
        const QRect& t = entry.twips;
        const QRect place(QPoint(x(t.left()), y(t.top())),
                          QPoint(x(t.left() + t.width()) - 1, y(t.top() + t.height()) - 1));
        QWidget* widget = entry.item->widget();
        // A control fills its place: a line box or a push button would otherwise keep the height of its
        // own size hint, centred in the place.
        if (widget)
            widget->setGeometry(place);
        else
            entry.item->setGeometry(place);
        if (!entry.scalesFont || !widget) continue;
        QFont font = entry.font;
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(entry.font.pointSizeF() * kPixelsPerPoint * scale_))));
        if (widget->font() != font) widget->setFont(font);
    }
}

} // namespace vx
