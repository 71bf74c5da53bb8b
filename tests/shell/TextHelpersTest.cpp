/*
 * Checks the text helpers against worked values: plain decimal number text, parsing of a leading
 * number, durations held between limits, repeated replacement, trimming, clamping, clock text and
 * single-byte case mapping. Most tests share a TempErrorLog whose log the helpers write their
 * error lines to, and they check that log afterwards: it must stay empty for good input and gain
 * one line, with a fixed prefix, per failing call. Tests that change the global C++ or C locale
 * store the old one first and put it back at their end, so that later tests see the locale they
 * started with.
 */
#include "shell/TextHelpers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <random>
#include <vector>

#include "support/ReplaceTextOracle.h"
#include "support/TempErrorLog.h"

namespace vx {
namespace {

using test::TempErrorLog;

// The worked values of the number text, one row each.
struct DblCase {
    double value;
    const char* text;
};
// One table serves both the plain test and the locale tests, so a locale change is checked against
// the same rows; for example 9999999999999999.0 rounds to 15 significant digits, and the carry
// makes the 17-digit "10000000000000000", while 1E-49 falls below the 48th decimal and gives "0".
const DblCase kDblCases[] = {
    {0, "0"},
    {-0.0, "0"},
    {180, "180"},
    {3.9, "3.9"},
    {0.5, ".5"},
    {-0.5, "-.5"},
    {-2.25, "-2.25"},
    {1.0 / 3, ".333333333333333"},
    {2.0 / 3, ".666666666666667"},
    {0.1 + 0.2, ".3"},
    {1E+20, "100000000000000000000"},
    {1234567890123456789.0, "1234567890123460000"},
    {1.5E-7, ".00000015"},
    {1E-49, "0"},
    {3.5, "3.5"},
    {65535, "65535"},
    {999999999999999.4, "999999999999999"},
    {9999999999999999.0, "10000000000000000"},       // the 15-digit rounding carries into a new digit
    {0.1234567890123456, ".123456789012346"},
    {1E-48, ".000000000000000000000000000000000000000000000001"},
    {6E-49, ".000000000000000000000000000000000000000000000001"}, // the 48th decimal is rounded
    {4E-49, "0"},
    {1.2345678E-40, ".00000000000000000000000000000000000000012345678"},
    {-1.23456789E-44, "-.000000000000000000000000000000000000000000012346"},
};

TEST(DblStr, WritesPlainDecimalText) {
    TempErrorLog rig;
    // Every row is finite, so none may write a log line.
    for (const auto& c : kDblCases) EXPECT_EQ(DblStr(c.value, rig.log), c.text) << c.value;
    EXPECT_TRUE(rig.Lines().empty());
}

// A numpunct whose decimal mark is "," and that groups thousands, as many regional settings do.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Grouping "\3" groups digits in threes, so a formatter that follows this facet would write
    // 1234.5 as "1.234,5"; the helpers must ignore that.
    std::string do_grouping() const override { return "\3"; }
};

// Run under a comma locale of either kind; each helper must still write "." and no grouping mark.
void ExpectLocaleFree(ErrorLog& log) {
    for (const auto& c : kDblCases) EXPECT_EQ(DblStr(c.value, log), c.text) << c.value;
    EXPECT_EQ(CheckNumberStrn("1234.5", log), "1234.5");
    // 360000 seconds is 100 hours, so the hour field grows past two digits.
    EXPECT_EQ(SecondsToHMS(360000, log), "100:00:00");
}

TEST(DblStr, IgnoresTheDecimalMarkOfTheGlobalLocale) {
    TempErrorLog rig;
    // std::locale::global returns the locale it replaces; the new locale owns the facet made with
    // new, and the restore below needs the old locale, so an ASSERT that left the test early would
    // skip it.
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    ExpectLocaleFree(rig.log);
    std::locale::global(before);
}

TEST(DblStr, IgnoresTheDecimalMarkOfTheCLocale) {
    TempErrorLog rig;
    // setlocale's returned text may be overwritten by the next call, so the old name is copied
    // before any change.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const char* found = nullptr;
    // Locale names differ between systems; the first name that setlocale accepts is kept.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"})
        if ((found = std::setlocale(LC_ALL, name))) break;
    // Reached only when every setlocale call failed, so the locale is unchanged and needs no
    // restore.
    if (!found) GTEST_SKIP() << "no locale with a decimal comma is installed";
    // Proves the chosen locale really uses a comma, otherwise the test would show nothing.
    ASSERT_EQ(*std::localeconv()->decimal_point, ',');
    ExpectLocaleFree(rig.log);
    std::setlocale(LC_ALL, before.c_str());
}

TEST(DblStr, ANumberThatIsNotFiniteLogsAndGivesZero) {
    TempErrorLog rig;
    // Infinity and NaN each give "0" and write one log line.
    EXPECT_EQ(DblStr(std::numeric_limits<double>::infinity(), rig.log), "0");
    EXPECT_EQ(DblStr(std::numeric_limits<double>::quiet_NaN(), rig.log), "0");
    // A failed call leaves nothing behind that changes the next one.
    EXPECT_EQ(DblStr(2.5, rig.log), "2.5"); // the next call works normally
    const auto lines = rig.Lines();
    ASSERT_EQ(lines.size(), 2u);
    // Only the first line's prefix, with its two spaces and the value, is checked.
    EXPECT_EQ(lines[0].rfind("Error in DblStr  inf, ", 0), 0u) << lines[0];
}

// C's general format ("%.7g", "%.15g") is the oracle; only the decimal mark and the "E" differ.
TEST(RegionalNumberText, WritesSignificantDigitsWithTheDecimalMarkOfTheGlobalLocale) {
    const struct {
        double value;
        int digits;
        // point is the expected text under the classic locale, comma under CommaDecimals.
        const char* point;
        const char* comma;
    } cases[] = {{1.0 / 3, 7, "0.3333333", "0,3333333"}, {2.0 / 3, 15, "0.666666666666667", "0,666666666666667"},
                 {-0.5, 15, "-0.5", "-0,5"},           {180, 15, "180", "180"},
                 {1E+20, 15, "1E+20", "1E+20"},       {1.5E-7, 7, "1.5E-07", "1,5E-07"},
                 {123456789, 7, "1.234568E+08", "1,234568E+08"}, {0, 7, "0", "0"}};
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    // With 7 digits 123456789 gives "1,234568E+08": a capital E and a two-digit exponent, as %g
    // writes it apart from the case of the E.
    for (const auto& c : cases) EXPECT_EQ(RegionalNumberText(c.value, c.digits), c.comma) << c.point;
    // The classic locale is set on purpose before the restore, so the point rows do not depend on
    // the locale the test started with.
    std::locale::global(std::locale::classic());
    for (const auto& c : cases) EXPECT_EQ(RegionalNumberText(c.value, c.digits), c.point);
    std::locale::global(before);
}

// Parsing stops at the first character that cannot continue the number ("12O6" gives 12, "1/3"
// gives 1), spaces inside it are dropped ("1 000"), text with no number gives "0", and at most 28
// decimals remain, so 1E-30 gives "0".
TEST(CheckNumberStrn, WritesTheLeadingNumberWithAZeroBeforeThePoint) {
    TempErrorLog rig;
    const struct {
        const char* text;
        const char* result;
    } cases[] = {
        {"", "0"},          {"abc", "0"},   {"0.5", "0.5"},         {"-.25x", "-0.25"},
        {"12O6", "12"},     {"1E6", "1000000"}, {"1 000", "1000"},  {"1/3", "1"},
        {"0.333333333333333333", "0.333333333333333"},
        {"1E-30", "0"},     {"1.5E-28", "0.0000000000000000000000000002"}, // 28 decimals at most
        {"7E28", "70000000000000000000000000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckNumberStrn(c.text, rig.log), c.result) << c.text;
    EXPECT_TRUE(rig.Lines().empty());
}

// The first text is 2 to the 96 itself and is refused; the last is below it and is kept whole.
// Each of the three refusals writes one line.
TEST(CheckNumberStrn, AMagnitudeOfTwoToThe96OrMoreLogsAndGivesEmpty) {
    TempErrorLog rig;
    for (const char* text : {"79228162514264337593543950336", "-1E30", "1E400"})
        EXPECT_EQ(CheckNumberStrn(text, rig.log), "") << text;
    EXPECT_EQ(CheckNumberStrn("79228162514264300000000000000", rig.log), "79228162514264300000000000000");
    const auto lines = rig.Lines();
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& line : lines) EXPECT_EQ(line.rfind("Error in CheckNumberStrn  ", 0), 0u) << line;
}

// Minimum 3, maximum 65535 and 0 places: the value is held between the limits and rounded to a
// multiple of 3 with ties to even, so 4.5/3 = 1.5 gives 6, 7.5/3 = 2.5 also gives 6, 181.5/3 =
// 60.5 gives 180 and 184.5/3 = 61.5 gives 186; empty or non-number text gives the minimum.
TEST(CheckValueStrn, HoldsTheDurationBetweenLimitsInStepsOfThree) {
    TempErrorLog rig;
    const struct {
        const char* text;
        const char* result;
    } cases[] = {
        {"", "3"},     {"abc", "3"},      {"2", "3"},        {"-5", "3"},       {"100", "99"},
        {"4.5", "6"},  {"7.5", "6"},      {"10.5", "12"},    {"65534", "65535"}, {"1E6", "65535"},
        {" ", "3"},    {"180", "180"},    {"181.5", "180"},  {"184.5", "186"},  {"1.5E2", "150"},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckValueStrn(c.text, 3, 65535, 0, rig.log), c.result) << c.text;
    EXPECT_TRUE(rig.Lines().empty());
}

TEST(CheckValueStrn, AnUnwritableNumberGivesTheMinimumAndOneLogLine) {
    TempErrorLog rig;
    // The line comes from CheckNumberStrn; CheckValueStrn falls back to the minimum and adds no
    // line of its own.
    EXPECT_EQ(CheckValueStrn("1E30", 3, 65535, 0, rig.log), "3");
    const auto lines = rig.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Error in CheckNumberStrn  ", 0), 0u) << lines[0];
}

TEST(CheckValueStrn, RoundsAtTheGivenPlacesAndTrapsABadPlaceCount) {
    TempErrorLog rig;
    // The places count applies to the quotient before it is multiplied back: 0.375/3 = 0.125
    // rounds to 0.12 and gives ".36", written without the leading zero.
    EXPECT_EQ(CheckValueStrn("10", 0, 100, 1, rig.log), "9.9");   // 3.333 -> 3.3
    EXPECT_EQ(CheckValueStrn("0.375", 0, 100, 2, rig.log), ".36"); // 0.125 -> 0.12, ties to even
    // A large places count is accepted; only a negative one is refused, with a log line and "".
    EXPECT_EQ(CheckValueStrn("10", 0, 100, 400, rig.log), "10");
    EXPECT_EQ(CheckValueStrn("10", 0, 100, -1, rig.log), "");
    const auto lines = rig.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Error in CheckValueStrn  ", 0), 0u) << lines[0];
}

// Each replacement is followed by a new search from the start: "aab" becomes "aba" and then "baa".
// An empty search leaves the text as it is, and a replacement that holds the search ("aXa") is
// applied only once.
TEST(ReplaceText, ReplacesEveryOccurrenceSearchingAgainFromTheStart) {
    const struct {
        const char *text, *search, *replacement;
        bool ignoreCase;
        const char* result;
    } cases[] = {
        {"a|b|c", "|", "\r\n", false, "a\r\nb\r\nc"},
        {"abc", "", "x", false, "abc"},
        {"ab", "abc", "x", false, "ab"},
        {"", "a", "x", false, ""},
        {"\r\r\n\n", "\r\n", "", false, ""},                       // the replacement forms a new one
        {":r00=1.23,\r\n", ":r00=", "", false, "1.23,\r\n"},
        {"Line\r\nTwo\r\n", "\r\n", " ", true, "Line Two "},
        {"ABC abc", "b", "-", false, "ABC a-c"},
        {"ABC abc", "b", "-", true, "A-C a-c"},
        {"\xC9t\xE9", "\xE9", "e", true, "ete"},                  // accented letters match their capitals
        {"xxxx", "xx", "x", false, "x"},
        {"aXa", "x", "xy", true, "axya"},                         // a replacement holding the search: once
        {"abc", "abc", "x", false, "x"},                          // a search as long as the whole text
        {"AbC", "aBc", "", true, ""},
        {"abc", "abd", "x", false, "abc"},
        {"aabb", "ab", "", false, ""},                            // formed again on both sides
        {"aab", "ab", "ba", false, "baa"},                        // the replacement is searched again
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceText(c.text, c.search, c.replacement, c.ignoreCase), c.result) << c.text << " / " << c.search;
}

// The same results as the quadratic form over generated texts: few letters, so that occurrences
// overlap, touch and form again after a replacement, in both cases and with accented capitals.
TEST(ReplaceText, GivesWhatTheQuadraticFormGaveOverGeneratedTexts) {
    // A fixed seed makes the same 40000 cases come up on every run.
    std::mt19937 random(1102);
    const std::string letters = "abAB|\r\n\xE9\xC9";
    // Gives a text of 0 to most characters drawn from letters.
    const auto make = [&](std::size_t most) {
        std::string text(random() % (most + 1), ' ');
        for (char& c : text) c = letters[random() % letters.size()];
        return text;
    };
    int compared = 0, once = 0;
    for (int i = 0; i < 40000; ++i) {
        const std::string text = make(24), search = make(4);
        std::string replacement = make(4);
        // One replacement in eight gets the search inserted, which is the case that must be
        // applied once.
        if (random() % 8 == 0) replacement.insert(random() % (replacement.size() + 1), search); // holds the search
        const bool ignoreCase = random() % 2 == 0;
        // A growing replacement may go on forming occurrences for long; such cases are skipped.
        const auto expected = test::OracleReplaceText(text, search, replacement, ignoreCase, 1000);
        if (!expected) continue;
        ++compared;
        // Counts the compared cases whose replacement holds the search.
        once += !search.empty() && test::OracleFind(replacement, search, 0, ignoreCase) != std::string::npos;
        ASSERT_EQ(ReplaceText(text, search, replacement, ignoreCase), *expected)
            << '"' << text << "\" / \"" << search << "\" / \"" << replacement << "\" " << ignoreCase;
    }
    // These bounds keep the skipped cases few and make sure the held-search case is tested often
    // enough.
    EXPECT_GT(compared, 39000);
    EXPECT_GT(once, 3000);
}

TEST(SmallHelpers, TrimClampAndClockText) {
    EXPECT_EQ(TrimTrailingCommas("1,2,,,"), "1,2");
    EXPECT_EQ(TrimTrailingCommas(",,,"), "");
    EXPECT_EQ(TrimTrailingCommas(""), "");
    EXPECT_EQ(TrimTrailingCommas(",1"), ",1");

    EXPECT_EQ(TrimSpaces("  Flu 1  "), "Flu 1");
    EXPECT_EQ(TrimSpaces("   "), "");
    EXPECT_EQ(TrimSpaces(""), "");
    EXPECT_EQ(TrimSpaces("\t x\r\n"), "\t x\r\n"); // blanks only

    // ClampLong(value, minimum, maximum): when the minimum exceeds the maximum, the maximum is
    // given both below and above.
    EXPECT_EQ(ClampLong(2, 3, 65535), 3);
    EXPECT_EQ(ClampLong(70000, 3, 65535), 65535);
    EXPECT_EQ(ClampLong(180, 3, 65535), 180);
    EXPECT_EQ(ClampLong(1, 10, 5), 5);
    EXPECT_EQ(ClampLong(20, 10, 5), 5);

    TempErrorLog rig;
    const struct {
        double seconds;
        const char* text;
    } clock[] = {{0, "00:00:00"},      {59.9, "00:00:59"},  {3661, "01:01:01"}, {360000, "100:00:00"},
                 {-5, "00:00:00"},     {3599.999, "00:59:59"}, {36000, "10:00:00"}, {86399, "23:59:59"}};
    // Fractions of a second are cut off (59.9 gives 00:00:59), negative time gives zero, and hours
    // do not wrap at 24.
    for (const auto& c : clock) EXPECT_EQ(SecondsToHMS(c.seconds, rig.log), c.text) << c.seconds;
}

TEST(GetArrayLength, GivesTheUpperBoundOrMinusOneAndALogLine) {
    TempErrorLog rig;
    const std::vector<std::string> five(5), never;
    // The result is the last index, size - 1; an empty list or a dimension other than 1 gives -1
    // and one log line.
    EXPECT_EQ(GetArrayLength(five, 1, rig.log), 4);
    EXPECT_EQ(GetArrayLength(never, 1, rig.log), -1);
    EXPECT_EQ(rig.Lines().size(), 1u);
    EXPECT_EQ(GetArrayLength(five, 2, rig.log), -1); // a list has one dimension
    const auto lines = rig.Lines();
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines) EXPECT_EQ(line.rfind("Error in GetArrayLength  ", 0), 0u) << line;
}

TEST(UncalledHelpers, DoWhatTheyPromise) {
    // Empty text counts as a number. With true, a comma is allowed and a minus is not; a
    // lower-case "e" is refused either way.
    EXPECT_TRUE(IsNumberText("", false));
    EXPECT_TRUE(IsNumberText("1.5E+3", false));
    EXPECT_FALSE(IsNumberText("1,5", false));
    EXPECT_TRUE(IsNumberText("1,5", true));
    EXPECT_FALSE(IsNumberText("-1", true));
    EXPECT_FALSE(IsNumberText("1e3", false));

    EXPECT_EQ(FileBaseName("/opt/app/Error.log", false), "Error.log");
    EXPECT_EQ(FileBaseName("/opt/app/Error.log", true), "Error");
    EXPECT_EQ(FileBaseName("notes.txt", true), "notes");
    EXPECT_EQ(FileBaseName("/a", false), "");

    EXPECT_EQ(UpperCaseMatches("the Cat sat on the cat mat", "cat"), "the CAT sat on the CAT mat");
    EXPECT_EQ(UpperCaseMatches("caf\xE9", "\xC9"), "caf\xC9");
    EXPECT_EQ(UpperCaseMatches("abc", ""), "abc");

    EXPECT_EQ(FilterNameChars("My prog-1!", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -"), "My prog-1");

    TempErrorLog rig;
    // Characters that cannot belong to the number, and the thousands comma, are dropped before the
    // value is written as DblStr writes it ("-.5").
    EXPECT_EQ(CleanNumberStrn("Hz 1,250.50 e", rig.log), "1250.5");
    EXPECT_EQ(CleanNumberStrn("x-0.5y", rig.log), "-.5");
    EXPECT_EQ(CleanNumberStrn("2e3", rig.log), "2000");

    const struct {
        std::int64_t seconds;
        const char* text;
    } times[] = {{0, "00:00"}, {59, "00:59"}, {61, "01:01"}, {3600, "01:00:00"}, {3723, "01:02:03"},
                 {360000, "100:00:00"}};
    // Below one hour the hour field is left out.
    for (const auto& t : times) EXPECT_EQ(ToTimeValues(t.seconds), t.text) << t.seconds;

    // std::tm counts months from 0 and years from 1900, so month 0 and year 124 stand for January
    // 2024.
    rig.clock.SetLocal(std::tm{7, 5, 9, 31, 0, 124, 0, 0, 0, 0, nullptr}); // 31 Jan 2024 09:05:07
    EXPECT_EQ(DateTimeStamp(rig.clock, true, false), "20240131");
    EXPECT_EQ(DateTimeStamp(rig.clock, false, true), "0905_07");
    EXPECT_EQ(DateTimeStamp(rig.clock, true, true), "20240131_0905_07");
    // With both flags false the stamp is empty.
    EXPECT_EQ(DateTimeStamp(rig.clock, false, false), "");

    EXPECT_EQ(UpperCaseAnsi("a\xE9\xF7\xFF\x9Cz"), "A\xC9\xF7\x9F\x8CZ");
}

// Each case mapping undoes the other, byte for byte, and leaves what has no partner in the code
// page (ß, µ, ×, ÷, digits, signs) as it is.
TEST(AnsiCase, UpperAndLowerCaseAreInverseMappings) {
    EXPECT_EQ(LowerCaseAnsi("A\xC9\xD7\x9F\x8CZ\xDF\xB5 1!"), "a\xE9\xD7\xFF\x9Cz\xDF\xB5 1!");
    EXPECT_EQ(UpperCaseAnsi("a\xE9\xF7\xFF\x9Cz\xDF\xB5 1!"), "A\xC9\xF7\x9F\x8CZ\xDF\xB5 1!");
    int pairs = 0;
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        // A byte that upper case changes must come back under lower case; the second check is the
        // same in the other direction, so the two mappings are each other's inverse.
        if (UpperAnsiChar(c) != c) {
            EXPECT_EQ(LowerAnsiChar(UpperAnsiChar(c)), c) << b;
            ++pairs;
        }
        if (LowerAnsiChar(c) != c) {
            EXPECT_EQ(UpperAnsiChar(LowerAnsiChar(c)), c) << b;
        }
    }
    EXPECT_EQ(pairs, 60); // 26 ASCII letters and 34 of the code page's own
}

} // namespace
} // namespace vx
