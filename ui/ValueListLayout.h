#pragma once
// The layout of a box that holds a list of values such as "1607450,10000,20000.23": a line breaks
// after a comma or a blank only. The text engine's own line breaking treats such a list as one long
// number and would break it anywhere, even inside a value, and "7." over "83,3.5" reads as two
// values. Only a value longer than a whole line is broken where the line is full. The text is laid
// out as it stands: what the box shows is what it holds.

#include <QAbstractTextDocumentLayout>

class QTextEdit;

namespace vx {

class ValueListLayout final : public QAbstractTextDocumentLayout {
    Q_OBJECT
public:
    explicit ValueListLayout(QTextDocument* document);

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return size_; }
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    QSizeF size_;
};

// Gives the box a document of its own that is laid out so; before the box is filled.
void LayOutAsValueList(QTextEdit* box);

} // namespace vx
