#include "ui/ValueListLayout.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "ui/Look.h"

namespace vx {
namespace {

// The lines of one paragraph laid out as a value list in a box whose lines are width wide.
QStringList LaidOut(const QString& text, const QFont& font, qreal width) {
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    document.setDocumentLayout(new ValueListLayout(&document));
    document.setTextWidth(width);
    document.setPlainText(text);
    const QTextLayout& layout = *document.firstBlock().layout();
    QStringList lines;
    for (int i = 0; i < layout.lineCount(); ++i)
        lines << text.mid(layout.lineAt(i).textStart(), layout.lineAt(i).textLength());
    return lines;
}

// A line breaks after a comma or a blank, never before one: the blanks stay on the line they follow
// (past its end, if need be), a comma goes to the next line with its value. A line holds every
// value that fits; only a value wider than a line is cut where the line is full.
TEST(ValueListLayout, LinesBreakAfterSeparatorsAndHoldEveryValueThatFits) {
    const QFont font = ArialFont(9);
    const QFontMetricsF metrics(font);
    const auto width = [&](const char* text) { return metrics.horizontalAdvance(QString::fromLatin1(text)); };
    // A line that holds text and a part of the next value, not the whole of it: one digit more.
    const auto digitMore = [&](const char* text) { return width(text) + width("3"); };
    const struct {
        const char* text;
        qreal width;
        QStringList lines;
    } cases[] = {
        {"10000,20000,30000,40000", digitMore("10000,20000,"), {"10000,20000,", "30000,40000"}},
        {"10000 20000 30000 40000", digitMore("10000 20000 "), {"10000 20000 ", "30000 40000"}},
        {"10000, 20000,  30000, 40000", digitMore("10000, 20000,  "), {"10000, 20000,  ", "30000, 40000"}},
        {"1,2,3,4,5,6,7,8,9,10", digitMore("1,2,3,4,"), {"1,2,3,4,", "5,6,7,8,", "9,10"}},
        {"10000 20000 30000 40000", width("10000 20000") + 0.5, {"10000 20000 ", "30000 40000"}},
        {"10000,20000,30000,40000", width("10000,20000") + 0.5, {"10000,", "20000,", "30000,40000"}},
        {"7.83,1234567890123,5", digitMore("1234"), {"7.83,", "12345", "67890", "123,5"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LaidOut(QString::fromLatin1(c.text), font, c.width).join(u'|').toStdString(),
                  c.lines.join(u'|').toStdString())
            << c.text << " in " << c.width;
}

} // namespace
} // namespace vx
