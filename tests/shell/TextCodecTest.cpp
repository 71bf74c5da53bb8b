#include "shell/TextCodec.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(TextCodec, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(TextCodec, MapsTheWindowsCharacters) {
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\u20AC");
    EXPECT_EQ(Cp1252ToUtf8("\xB5"), "\u00B5");
    EXPECT_EQ(Cp1252ToUtf8("\x8D"), "\xC2\x8D"); // undefined byte: C1 control of the same value
    EXPECT_EQ(Utf8ToCp1252("\u2122"), "\x99");
    EXPECT_EQ(Utf8ToCp1252("\u4E2D"), "?");       // not in the code page
    EXPECT_EQ(Utf8ToCp1252("a\xFF" "b"), "a?b");  // malformed UTF-8
}

} // namespace
} // namespace vx
