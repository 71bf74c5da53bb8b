/*
 * Tests for turning program database lines into table rows: cleaning quotes, telling comment and
 * range lines apart, splitting a line into its kProgramColumns fields, cleaning those fields into
 * a ProgramRecord, and the ProgramTable that numbers programs from 1. The last test checks that
 * the loader's one-step path, FindSeparators and then ProgramRecordOf, agrees with
 * SplitProgramLine and then MakeProgramRecord over generated lines. Each table-driven test streams
 * its input after a failed expectation so the report names the case.
 */
#include "database/ProgramTable.h"

#include <gtest/gtest.h>

#include <random>

#include "shell/TextHelpers.h"

namespace vx {
namespace {

// Straight quotes and the bytes \x93 and \x94 are removed, and each "*" becomes an apostrophe. In
// the last case all four quote bytes go and only the star survives, as one apostrophe.
TEST(StripQuotes, RemovesEveryKindOfDoubleQuoteAndTurnsStarsIntoApostrophes) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"\"Name\"", "Name"},
        {"a\"b\"c", "abc"},
        {"\x93quoted\x94", "quoted"},
        {"Crohn*s, Dr*s", "Crohn's, Dr's"},
        {"**", "''"},
        {"'kept'", "'kept'"},
        {"\"\x93*\x94\"", "'"},
    };
    for (const Case& c : cases) EXPECT_EQ(StripQuotes(c.in), c.out) << c.in;
}

// A comment line has "#" after leading spaces only, so a tab before it disqualifies the line. A
// range line holds digits, a dash and digits with nothing between them, anywhere in the line;
// spaces or "~" around the dash break it.
TEST(LineKinds, CommentsAndRangeLines) {
    struct Case {
        const char* line;
        bool comment, range;
    } cases[] = {
        {"# title", true, false},
        {"   #indented", true, false},
        {"\t# a tab is not a space", false, false},
        {"x # later", false, false},
        {"", false, false},
        {"Flu,XTRA,3,lasts 2-3 days,20,,,", false, true},
        {"2-3", false, true},
        {"a-3 2- -3", false, false},
        {"10 - 20", false, false},
        {"~12-~13", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsCommentLine(c.line), c.comment) << c.line;
        EXPECT_EQ(IsRangeLine(c.line), c.range) << c.line;
    }
}

// A line is accepted only with exactly seven separating commas, which gives eight fields. Commas
// inside straight quotes do not separate, and fields keep their quotes, spaces and line ends as
// written.
TEST(SplitProgramLine, SeparatesAtTheCommasOutsideStraightQuotes) {
    using Fields = std::array<std::string, kProgramColumns>;
    struct Case {
        const char* line;
        std::optional<Fields> fields;
    } cases[] = {
        {"a,b,c,d,e,f,g,h", Fields{"a", "b", "c", "d", "e", "f", "g", "h"}},
        {",,,,,,,", Fields{}},
        {"a,b,c,d,e,f,g,h,i", std::nullopt},
        {"a,b,c,d,e,f,g", std::nullopt},
        {"", std::nullopt},
        // the field 8 is all that follows the seventh separating comma
        {"a,b,c,d, \"1,2,3\",f,g,", Fields{"a", "b", "c", "d", " \"1,2,3\"", "f", "g", ""}},
        {"\"x,y\",T,1,d,5,n,s,180", Fields{"\"x,y\"", "T", "1", "d", "5", "n", "s", "180"}},
        // curly quotes do not quote: 8 separating commas
        {"\x93x,y\x94,T,1,d,5,n,s,180", std::nullopt},
        // an unbalanced quote hides every comma behind it
        {"a\",b,c,d,e,f,g,h", std::nullopt},
        {"a\n,b,c,d,e,f,g,h\n", Fields{"a\n", "b", "c", "d", "e", "f", "g", "h\n"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitProgramLine(c.line), c.fields) << c.line;
}

// Quotes are stripped, a star becomes an apostrophe, the third column is cut to four characters
// ("123456" to "1234") and trailing commas leave the frequencies. A frequency field that is empty
// once its quotes are gone yields no record.
TEST(MakeProgramRecord, CleansTheFieldsAndSkipsAnEmptyFrequencyField) {
    using Fields = std::array<std::string, kProgramColumns>;
    struct Case {
        Fields fields;
        std::optional<Fields> columns;
    } cases[] = {
        {{"\"Name*s\"", "CUST", "123456", "d\x93" "e\x94", "1,2,3,,", "n", "s", ""},
         Fields{"Name's", "CUST", "1234", "de", "1,2,3", "n", "s", ""}},
        // spaces around fields are kept; numbers are not checked
        {{" a ", " T", "abc", "", " \"20=5,\"", "", "", "x"}, Fields{" a ", " T", "abc", "", " 20=5", "", "", "x"}},
        {{"a", "b", "1", "d", "", "n", "s", "180"}, std::nullopt},
        {{"a", "b", "1", "d", "\"\"", "n", "s", "180"}, std::nullopt},
        // commas only: not empty when tested, empty when stored
        {{"a", "b", "1", "d", "\",,,\"", "n", "s", "180"}, Fields{"a", "b", "1", "d", "", "n", "s", "180"}},
    };
    for (const Case& c : cases) {
        const auto record = MakeProgramRecord(c.fields);
        ASSERT_EQ(record.has_value(), c.columns.has_value()) << c.fields[0];
        if (record) {
            EXPECT_EQ(record->Columns, *c.columns) << c.fields[0];
        }
    }
}

// Program and Cell both count programs from 1, so 0 and one past ProgramCount throw. Cell takes
// the column first, and column 9 lies past the eight columns.
TEST(ProgramTable, NumbersColumnsAndProgramsFromOne) {
    ProgramTable table;
    EXPECT_EQ(table.ProgramCount(), 0);
    table.Add(*MakeProgramRecord({"First", "CUST", "3", "d", "1", "n", "s", "60"}));
    table.Add(*MakeProgramRecord({"Second", "XTRA", "4", "d", "2", "n", "s", ""}));
    ASSERT_EQ(table.ProgramCount(), 2);
    EXPECT_EQ(table.Cell(kColName, 1), "First");
    EXPECT_EQ(table.Cell(kColSeconds, 1), "60");
    EXPECT_EQ(table.Program(2).Tag(), "XTRA");
    EXPECT_EQ(table.Program(2).Frequencies(), "2");
    EXPECT_THROW(table.Program(0), std::out_of_range);
    EXPECT_THROW(table.Program(3), std::out_of_range);
    EXPECT_THROW(table.Cell(9, 1), std::out_of_range);
    table.Clear();
    EXPECT_EQ(table.ProgramCount(), 0);
}

// The loader's road from a line to its row gives what the split and the cleaning give, and the
// folded search text is the searched columns in lower case.
TEST(ProgramRecordOf, GivesWhatSplitAndCleanGiveOverGeneratedLines) {
    // Each piece is one byte, chosen to hit the separators, straight and curly quotes, the star, a
    // blank, a digit, letters of both cases and bytes above 0x7F, where lower-casing must follow
    // the ANSI table.
    const std::vector<std::string> pieces{",", ",", ",", "\"", "\x93", "\x94", "*", " ", "1", "a", "Z", "\xC9", "\x8A", "\xFF"};
    // The fixed seed makes every run generate the same lines, so a failure can be repeated.
    std::mt19937 random(7);
    int programs = 0;
    for (int n = 0; n < 20000; ++n) {
        std::string line;
        // Every piece is a single byte, so each line is exactly the drawn length, from 0 to 39
        // bytes.
        for (std::size_t length = random() % 40; line.size() < length;) line += pieces[random() % pieces.size()];
        FieldSeparators commas{};
        auto fields = SplitProgramLine(line);
        // FindSeparators has to accept exactly the lines that SplitProgramLine accepts, since
        // ProgramRecordOf then works from the commas it filled in.
        ASSERT_EQ(FindSeparators(line, commas), fields.has_value()) << line;
        if (!fields) continue;
        const auto expected = MakeProgramRecord(std::move(*fields));
        const auto record = ProgramRecordOf(line, commas);
        ASSERT_EQ(record.has_value(), expected.has_value()) << line;
        if (!record) continue;
        ++programs;
        EXPECT_EQ(record->Columns, expected->Columns) << line;
        std::string folded;
        // The expected folded text is the six searched columns in lower case, each followed by a
        // NUL byte, except kColSearchText, which ends the text.
        for (int c : {kColName, kColTag, kColDescription, kColFrequencies, kColNotes, kColSearchText})
            folded += LowerCaseAnsi(expected->Column(c)) + (c == kColSearchText ? "" : std::string(1, '\0'));
        EXPECT_EQ(FoldedSearchText(*record), folded) << line;
    }
    // With 20000 lines, more than 500 must become records, or the cleaning and folding checks
    // above were hardly exercised.
    EXPECT_GT(programs, 500); // the lines reached every step
}

} // namespace
} // namespace vx
