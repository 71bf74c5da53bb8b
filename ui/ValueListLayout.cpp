/*
 * Lays out, draws and hit-tests a text document so that lines break only after a comma or a blank.
 * The document calls documentChanged after each edit; it positions every block's QTextLayout and
 * cuts each line the engine proposes back with ValueListLineLength. draw and hitTest then read
 * those positioned layouts, and documentSize and frameBoundingRect report the size_ that
 * documentChanged stored. LayOutAsValueList puts the layout on a box.
 */
#include "ui/ValueListLayout.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <climits>

namespace vx {
namespace {

bool IsSeparator(QChar c) { return c == u',' || c.isSpace(); }

// The number of characters of the line that begins at start and holds fitting characters at most:
// up to its last separator, with the blanks after it.
int ValueListLineLength(const QString& text, int start, int fitting) {
    // With text "12,345,6789", start 0 and fitting 8, text[7] is '7', so the search back finds the
    // comma at 6 and the line keeps 7 characters, "12,345,". With no separator before that, the
    // line keeps all fitting characters.
    int length = fitting;
    // A line that reaches the end of the text, or already ends on a separator, is kept as it is.
    if (start + length < text.size() && !IsSeparator(text[start + length - 1])) {
        for (int i = start + length - 2; i >= start; --i) {
            if (IsSeparator(text[i])) {
                length = i + 1 - start;
                break;
            }
        }
    }
    while (start + length < text.size() && text[start + length].isSpace()) ++length;
    return length;
}

} // namespace

ValueListLayout::ValueListLayout(QTextDocument* document) : QAbstractTextDocumentLayout(document) {
    documentChanged(0, 0, document->characterCount());
}

void ValueListLayout::documentChanged(int, int, int) {
    // The whole document each time: the box holds a thousand values at most.
    const QTextDocument& doc = *document();
    const qreal margin = doc.documentMargin();
    // Without a text width the lines never wrap, and the width of the document becomes the widest
    // line plus both margins.
    const qreal width = doc.textWidth() > 0 ? doc.textWidth() - 2 * margin : qreal(INT_MAX);
    QTextOption option = doc.defaultTextOption();
    // WrapAnywhere makes the engine offer as many characters as fit; the cut back to a separator
    // is then done here.
    option.setWrapMode(QTextOption::WrapAnywhere);
    qreal y = margin;
    qreal widest = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextLayout& layout = *block.layout();
        const QString text = block.text();
        layout.setTextOption(option);
        layout.setPosition(QPointF(margin, y));
        layout.beginLayout();
        qreal height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            const int length = ValueListLineLength(text, line.textStart(), line.textLength());
            // Shortens the line, so the next createLine starts after the last kept character.
            if (length != line.textLength()) line.setNumColumns(length, width);
            // Line positions are relative to the block, whose own position already carries the
            // margin and the running y.
            line.setPosition(QPointF(0, height));
            height += line.height();
            widest = qMax(widest, line.naturalTextWidth());
        }
        layout.endLayout();
        y += height;
    }
    const QSizeF size(doc.textWidth() > 0 ? doc.textWidth() : widest + 2 * margin, y + margin);
    if (size != size_) {
        size_ = size;
        emit documentSizeChanged(size_);
    }
    // Emitted after every change, sized or not, so the box repaints the new text.
    emit update();
}

void ValueListLayout::draw(QPainter* painter, const PaintContext& context) {
    bool known = false;
    int cursorWidth = property("cursorWidth").toInt(&known); // set by the text edit from its style
    if (!known) cursorWidth = 1;
    painter->save();
    painter->setPen(context.palette.color(QPalette::Text));
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        QTextLayout& layout = *block.layout();
        QList<QTextLayout::FormatRange> selections;
        for (const Selection& selection : context.selections) {
            const int start = qMax(selection.cursor.selectionStart(), block.position()) - block.position();
            // Each selection is cut to this block and made relative to its start; a selection that
            // misses the block gives start >= end and is dropped.
            const int end = qMin(selection.cursor.selectionEnd(), block.position() + block.length()) - block.position();
            if (start < end) selections.append({start, end - start, selection.format});
        }
        // The layouts hold absolute positions from documentChanged, so no offset is added here.
        layout.draw(painter, QPointF(), selections, context.clip);
        const int cursor = context.cursorPosition - block.position();
        // The cursor is drawn in the one block that holds it; a negative cursor position matches
        // none.
        if (cursor >= 0 && cursor < block.length()) layout.drawCursor(painter, QPointF(), cursor, cursorWidth);
    }
    painter->restore();
}

int ValueListLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const {
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout& layout = *block.layout();
        const bool last = !block.next().isValid();
        // Blocks that end above the point are skipped; the last block takes any point below the
        // text.
        if (!last && point.y() >= blockBoundingRect(block).bottom()) continue;
        const QPointF inside = point - layout.position();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            // Likewise within the block: the last line takes any point below it.
            if (i + 1 < layout.lineCount() && inside.y() >= line.rect().bottom()) continue;
            // An exact hit must lie on the text of the line itself.
            if (accuracy == Qt::ExactHit && !line.naturalTextRect().contains(inside)) return -1;
            return block.position() + line.xToCursor(inside.x());
        }
        // A block with no lines gives its own start.
        return block.position();
    }
    return -1;
}

QRectF ValueListLayout::frameBoundingRect(QTextFrame*) const { return {QPointF(), size_}; }

QRectF ValueListLayout::blockBoundingRect(const QTextBlock& block) const {
    const QTextLayout& layout = *block.layout();
    return layout.boundingRect().translated(layout.position());
}

void LayOutAsValueList(QTextEdit* box) {
    auto* document = new QTextDocument(box);
    document->setDocumentLayout(new ValueListLayout(document));
    document->setDefaultFont(box->font());
    box->setDocument(document); // the box links itself to the document's layout here
}

} // namespace vx
