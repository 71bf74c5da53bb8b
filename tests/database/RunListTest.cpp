/*
 * Tests for building run lists. RunListString turns a program's frequency column into
 * "value=seconds," entries, and the selection helpers add, remove and clear run-list entries,
 * reaching programs through a ProgramListMap. Expected strings write the Hz value of an amino-acid
 * or nucleobase letter as a placeholder, which Expand replaces using the same NotationConstants
 * and error log the code under test receives. The fixture builds a three-program table whose list
 * order differs from table order, so the tests show that the row map is followed.
 */
#include "database/RunList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cipher/FreqDigits.h"
#include "database/FrequencyNotation.h"
#include "shell/TextHelpers.h"
#include "support/TempErrorLog.h"

namespace vx {
namespace {

using test::TempErrorLog;

// Expected values and the code under test share one default-constructed constants object, so
// expected letter frequencies follow whatever those defaults give.
const NotationConstants kConstants;

// "<name>" in an expected string stands for the Hz text of an amino-acid letter "(x)" or a nucleobase
// letter "{x}", with "-" before the letter for the inverted value.
std::string Expand(std::string text, ErrorLog& log) {
    // Each pass replaces the first remaining "<...>"; the loop ends when no "<" is left. For
    // "<(-a>" the code is "(-a": inverted, letter "a", amino-acid table.
    for (std::size_t at; (at = text.find('<')) != std::string::npos;) {
        const std::size_t end = text.find('>', at);
        const std::string code = text.substr(at + 1, end - at - 1);
        const bool inverted = code[1] == '-';
        const std::string letter(1, code[inverted ? 2 : 1]);
        const double v = code[0] == '(' ? AminoAcidFreq(letter, inverted, kConstants)
                                        : NucleobaseFreq(letter, inverted, kConstants);
        // The replaced span covers both angle brackets, end - at + 1 characters in all.
        text.replace(at, end - at + 1, DblStr(v, log));
    }
    return text;
}

struct StringCase {
    const char* name;
    const char* frequencies;
    const char* seconds;  // column 8
    const char* runList;
};

// Seconds come from the entry's own "=n" first, then from column 8, then default to 180. Empty
// entries and unknown letters are dropped, seconds after an amino-acid letter are ignored, and
// every kept entry ends with a comma.
const StringCase kStringCases[] = {
    {"DefaultSeconds", "100,200", "", "100=180,200=180,"},
    {"ColumnEightSeconds", "100,200", "300", "100=300,200=300,"},
    {"OwnSecondsFirst", "100=60,200", "", "100=60,200=180,"},
    {"EmptySeconds", "100=,200", "", "100=180,200=180,"},
    {"EmptyEntryDropped", "100,,200", "", "100=180,200=180,"},
    {"RangeKept", "100-200", "", "100-200=180,"},
    {"BlankKept", "100, 200", "", "100=180, 200=180,"},
    {"NotationsKept", "L650,B1234R,M180.06,[C6H12O6],~5123", "", "L650=180,B1234R=180,M180.06=180,[C6H12O6]=180,~5123=180,"},
    {"LetterAfterEqualsIsSeconds", "100=6a", "", "100=6a,"},
    {"AminoAcid", "(a)", "", "<(a>=180,"},
    {"AminoAcidInverted", "(-a)", "", "<(-a>=180,"},
    {"TwoAminoAcids", "(ag)", "60", "<(a>=60,<(g>=60,"},
    {"AminoAcidSecondsDropped", "(a=60)", "", "<(a>=180,"},
    {"Nucleobase", "{c}", "", "<{c>=180,"},
    {"NucleobaseInverted", "{-c}", "", "<{-c>=180,"},
    {"LetterBetweenValues", "100(a)200", "", "100=180,<(a>=180,200=180,"},
    {"UnknownLetter", "(x),100", "", "100=180,"},
    {"EmptyParentheses", "()", "", ""},
};

class RunListStringTest : public testing::TestWithParam<StringCase> {};

// The tag is empty, so no entry is enciphered here.
TEST_P(RunListStringTest, Entries) {
    TempErrorLog env;
    const StringCase& c = GetParam();
    EXPECT_EQ(RunListString(c.frequencies, "", c.seconds, kConstants, env.log), Expand(c.runList, env.log));
}

INSTANTIATE_TEST_SUITE_P(RunList, RunListStringTest, testing::ValuesIn(kStringCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Empty parts between separators are kept, but nothing follows the last separator: "a,b," gives
// {"a", "b"} and an empty text gives no parts.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    if (start < text.size()) parts.push_back(text.substr(start));
    return parts;
}

// Under the DNAE and MWE tags each value becomes a token that starts with the tilde mark and that
// FreqDecryptText turns back into the plain value; the seconds stay plain.
TEST(RunListString, EnciphersTheValuesOfDnaeAndMwePrograms) {
    TempErrorLog env;
    for (const char* tag : {"DNAE", "MWE"}) {
        const std::string out = RunListString("100,B1234R=60,(a)", tag, "", kConstants, env.log);
        const auto entries = Split(out, ',');
        ASSERT_EQ(entries.size(), 3u) << out;
        const std::vector<std::pair<std::string, std::string>> plain{
            {"100", "180"}, {"B1234R", "60"}, {Expand("<(a>", env.log), "180"}};
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto parts = Split(entries[i], '=');
            ASSERT_EQ(parts.size(), 2u) << entries[i];
            EXPECT_EQ(parts[0].front(), kTildeMark) << tag;
            EXPECT_EQ(FreqDecryptText(parts[0]), plain[i].first) << tag;
            EXPECT_EQ(parts[1], plain[i].second) << tag;
        }
    }
    // Tags are compared exactly.
    EXPECT_EQ(RunListString("100", "dnae", "", kConstants, env.log), "100=180,");
}

// Only the name, tag, frequency and seconds columns are set; the others stay as a default
// ProgramRecord holds them.
ProgramRecord Program(std::string name, std::string tag, std::string frequencies, std::string seconds = "") {
    ProgramRecord r;
    r.Column(kColName) = std::move(name);
    r.Column(kColTag) = std::move(tag);
    r.Column(kColFrequencies) = std::move(frequencies);
    r.Column(kColSeconds) = std::move(seconds);
    return r;
}

class RunListOps : public testing::Test {
protected:
    RunListOps() {
        table.Add(Program("Alpha", "CUST", "100,200"));
        table.Add(Program("Beta", "XTRA", "300", "60"));
        table.Add(Program("Gamma", "", "()"));
        // List row r reads ListRowProgram[r + 1], so row 0 is program 3, row 1 program 1 and row 2
        // program 2; the leading 0 fills index 0.
        map.ListRowProgram = {0, 3, 1, 2}; // the list shows Gamma, Alpha, Beta
        map.ListRowCount = 3;
    }
    bool Add(std::int32_t row) { return AddProgramToSelection(table, map, row, kConstants, list, count, env.log); }

    TempErrorLog env;
    ProgramTable table;
    ProgramListMap map;
    RunList list;
    int count = 0;
};

// SelectedPrograms starts with one empty string and gains one string per added program, so it
// stays one longer than Names. Gamma's "()" gives an empty string yet still counts. A row outside
// 0 to ListRowCount - 1 is refused and leaves count as it was.
TEST_F(RunListOps, AddFollowsTheRowMap) {
    EXPECT_TRUE(Add(1));
    EXPECT_TRUE(Add(2));
    EXPECT_TRUE(Add(0)); // no entry in its string, still on the run list
    EXPECT_TRUE(Add(1)); // twice is twice
    EXPECT_EQ(list.Names, (std::vector<std::string>{"Alpha", "Beta", "Gamma", "Alpha"}));
    EXPECT_EQ(list.SelectedPrograms,
              (std::vector<std::string>{"", "100=180,200=180,", "300=60,", "", "100=180,200=180,"}));
    EXPECT_EQ(count, 4);
    for (std::int32_t outside : {-1, 3, 100}) EXPECT_FALSE(Add(outside)) << outside;
    EXPECT_EQ(count, 4);
}

// An index at or past count, or a negative one, is refused. After every entry is removed,
// SelectedPrograms still holds its leading empty string.
TEST_F(RunListOps, RemoveKeepsTheOrderOfTheRest) {
    for (std::int32_t row : {1, 2, 0}) Add(row);
    EXPECT_FALSE(RemoveRunListEntry(list, count, 3));
    EXPECT_FALSE(RemoveRunListEntry(list, count, -1));
    EXPECT_TRUE(RemoveRunListEntry(list, count, 0));
    EXPECT_EQ(list.Names, (std::vector<std::string>{"Beta", "Gamma"}));
    EXPECT_EQ(list.SelectedPrograms, (std::vector<std::string>{"", "300=60,", ""}));
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(RemoveRunListEntry(list, count, 1));
    EXPECT_TRUE(RemoveRunListEntry(list, count, 0));
    EXPECT_TRUE(list.Names.empty());
    EXPECT_EQ(list.SelectedPrograms, std::vector<std::string>{""});
    EXPECT_EQ(count, 0);
}

TEST_F(RunListOps, ClearEmptiesEverything) {
    for (std::int32_t row : {1, 2}) Add(row);
    ClearProgramSelection(list, count);
    EXPECT_TRUE(list.Names.empty());
    EXPECT_EQ(list.SelectedPrograms, std::vector<std::string>{""});
    EXPECT_EQ(count, 0);
}

// The map sends row 0 to program 7, past the three programs in the table, so nothing is added.
TEST_F(RunListOps, AStaleMapAddsNothing) {
    map.ListRowProgram = {0, 7};
    map.ListRowCount = 1;
    EXPECT_FALSE(Add(0));
    EXPECT_EQ(count, 0);
}

} // namespace
} // namespace vx
