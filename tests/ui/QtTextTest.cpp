#include "ui/QtText.h"

#include <gtest/gtest.h>

#include <optional>

namespace vx {
namespace {

// The direct road to UTF-16 gives what the road through UTF-8 gives, for every byte of the code page.
TEST(QtText, EveryByteReachesQtAsThroughUtf8AndComesBack) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const QString text = ToQString(all);
    EXPECT_EQ(text, QString::fromStdString(Cp1252ToUtf8(all)));
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(FromQString(text), all);
    EXPECT_EQ(ToQString(""), QString());
}

// The checked road names the first character that the code page lacks instead of writing "?".
TEST(QtText, TheCheckedConversionNamesTheFirstCharacterTheCodePageLacks) {
    const struct {
        QString text;
        std::string ansi;
        std::optional<char32_t> unmappable;
    } cases[] = {
        {QStringLiteral("Caf\u00E9 \u20AC5 \u0178?"), "Caf\xE9 \x80" "5 \x9F?", std::nullopt},
        {QString::fromUtf8("\u4E2D\u6587\u7A0B\u5E8F"), "", U'\u4E2D'},
        {QString::fromUtf8("Flu \U0001F637"), "", U'\U0001F637'},
        {QStringLiteral("\u20AC\u0109\u4E2D"), "", U'\u0109'},
        {QString(QChar(0xD800)), "", U'\uFFFD'}, // a lone surrogate
        {QString(), "", std::nullopt},
    };
    for (const auto& c : cases) {
        const CheckedCp1252 checked = FromQStringChecked(c.text);
        EXPECT_EQ(checked.Text, c.ansi) << c.text.toStdString();
        EXPECT_EQ(checked.Unmappable, c.unmappable) << c.text.toStdString();
    }
}

} // namespace
} // namespace vx
