#include "cipher/FreqDigits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace vx {
namespace {

// The token made of the start digits and, for each plain digit, its substitute in the row the walk
// stands at; rowsWalked lists those rows as worked out by hand.
std::string TokenFromRows(const std::string& start, const std::string& plain, const std::vector<int>& rowsWalked) {
    std::string token = "~" + start;
    std::size_t next = 0;
    for (const char c : plain) {
        if (c < '0' || c > '9') {
            token += c;
            continue;
        }
        token += FreqDigitTable.at(static_cast<std::size_t>(rowsWalked.at(next++))).at(static_cast<std::size_t>(c - '0'));
    }
    EXPECT_EQ(next, rowsWalked.size());
    return token;
}

TEST(FreqDigitTable, EveryRowIsAPermutationOfTheTenDigits) {
    for (std::size_t i = 0; i < FreqDigitTable.size(); ++i) {
        std::string row(FreqDigitTable[i]);
        std::sort(row.begin(), row.end());
        EXPECT_EQ(row, "0123456789") << "row " << i;
    }
}

TEST(FreqTilde, TheWalkFollowsTheWorkedRows) {
    // Rows 0 and 6 must substitute 9 differently, or the first case could not tell a reset past row
    // 99 from a wrap modulo 100.
    ASSERT_NE(FreqDigitTable[0][9], FreqDigitTable[6][9]);
    struct Case {
        std::array<int, 4> start;
        const char* plain;
        std::vector<int> rows;
    } const cases[] = {
        // Start 36; after 96 the next step reaches 106, which restarts at row 0, not row 6.
        {{9, 9, 9, 9}, "999999999", {36, 46, 56, 66, 76, 86, 96, 0, 10}},
        {{0, 0, 0, 0}, "0123456789", {0, 1, 3, 6, 10, 15, 21, 28, 36, 45}},
        {{1, 2, 3, 4}, "1.5e-3", {10, 12, 18}}, // non-digits are copied and do not move the walk
        {{0, 0, 9, 0}, "99999999909", {9, 19, 29, 39, 49, 59, 69, 79, 89, 99, 0}},
    };
    for (const auto& c : cases) {
        std::string start;
        for (const int d : c.start) start += static_cast<char>('0' + d);
        const std::string token = TokenFromRows(start, c.plain, c.rows);
        EXPECT_EQ(FreqTildeEncode(c.plain, c.start), token) << c.plain;
        EXPECT_EQ(FreqTildeDecode(token), c.plain) << token;
        EXPECT_EQ(FreqDecryptText(token), c.plain) << token;
    }
    EXPECT_THROW(FreqTildeEncode("1", {0, 0, 10, 0}), std::invalid_argument);
    EXPECT_THROW(FreqTildeEncode("1", {-1, 0, 0, 0}), std::invalid_argument);
}

TEST(FreqTilde, EncryptTextMakesATokenFiveCharactersLonger) {
    for (const char* unchanged : {"", "~5", "`", "`004212.5", "~"}) EXPECT_EQ(FreqEncryptText(unchanged), unchanged);

    const std::string abc = FreqEncryptText("abc");
    ASSERT_EQ(abc.size(), 8u);
    EXPECT_EQ(abc[0], '~');
    EXPECT_TRUE(IsAllDigits(abc.substr(1, 4))) << abc;
    EXPECT_EQ(abc.substr(5), "abc");

    const std::string value = FreqEncryptText("123.45");
    ASSERT_EQ(value.size(), 11u);
    EXPECT_EQ(value[8], '.');
    EXPECT_TRUE(IsAllDigits(value.substr(1, 7) + value.substr(9))) << value;
}

TEST(FreqTilde, EveryStartDigitIsDrawn) {
    // A start digit that could never be 9 (or 0) would show within a few hundred tokens.
    std::array<std::array<bool, 10>, 4> seen{};
    for (int i = 0; i < 2000; ++i) {
        const std::string token = FreqTildeEncode("1");
        for (std::size_t p = 0; p < 4; ++p) seen[p][static_cast<std::size_t>(token[p + 1] - '0')] = true;
    }
    for (std::size_t p = 0; p < 4; ++p)
        for (std::size_t d = 0; d < 10; ++d) EXPECT_TRUE(seen[p][d]) << "position " << p << " digit " << d;
}

TEST(FreqTilde, DecryptUndoesEncryptForAnyUnmarkedText) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(1, 255), length(1, 30);
    for (int i = 0; i < 500; ++i) {
        std::string text;
        for (int n = length(random); n > 0; --n) {
            const int b = byte(random);
            text += static_cast<char>(b % 3 == 0 ? '0' + b % 10 : b); // plenty of digits
        }
        if (text[0] == '~' || text[0] == '`') text[0] = '5';
        const std::string token = FreqEncryptText(text);
        EXPECT_EQ(token.size(), text.size() + 5);
        EXPECT_EQ(FreqDecryptText(token), text);
    }
}

TEST(FreqDecryptText, PassesEverythingButAWellFormedTokenUnchanged) {
    for (const char* text : {"", "123.4", "M123", " ~1234", "~1234", "~12a45", "~", "`", "`0042", "`1234abc",
                             "`12a45", "`123 5", "L700", "\xB2"}) {
        EXPECT_EQ(FreqDecryptText(text), text) << text;
        EXPECT_EQ(FreqTildeDecode(text), text) << text;
        EXPECT_EQ(Freq2DecodeToken(text), text) << text;
    }
}

TEST(FreqDecryptText, AFreq2TokenGivesItsDecipheredBodyAlone) {
    // With every mask digit 1, "12.5" enciphers to "67.0" under any tweak.
    std::string hex;
    for (int i = 0; i < 16; ++i) hex += "01";
    const Freq2PrfHex prf = [&hex](const std::string&) { return hex; };
    EXPECT_EQ(FreqDecryptText("`004267.0", prf), "12.5");
    EXPECT_EQ(FreqDecryptText("`9999x0", prf), "x9");
    EXPECT_EQ(FreqDecryptText("`0042abc", prf), "`0042abc");

    // The same through the module's own cipher object.
    EXPECT_EQ(FreqDecryptText("`004212.5"), Freq2Transform("12.5", "0042", true));
    for (const char* value : {"12.5", "7", "2000000", "0.0001234"})
        EXPECT_EQ(FreqDecryptText("`1234" + Freq2Transform(value, "1234", false)), value);
}

TEST(IsFreq2Token, NeedsTheAccentFourDigitsAndADigitInTheBody) {
    struct Case {
        const char* text;
        bool token;
    } const cases[] = {
        {"`004212.5", true}, {"`00425", true},  {"`0042", false},   {"`1234abc", false}, {"`12a45", false},
        {"~004212.5", false}, {"004212.5", false}, {"`0042 .5", true}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsFreq2Token(c.text), c.token) << c.text;
}

} // namespace
} // namespace vx
