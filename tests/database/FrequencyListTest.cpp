/*
 * Checks FillList5List7, which scans the run list's program strings into a FrequencyList's Lines,
 * sets entryCount, and writes a run-time label from the duration box. It also checks
 * CheckDurationText, which holds a typed duration in range. ScanTest compares the lines scanned
 * from each program string, LabelTest compares the label and counts window turns, and two tests
 * force overflow errors, one in a formula and one in the duration, to see what survives.
 */
#include "database/FrequencyList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempErrorLog.h"

namespace vx {
namespace {

using test::TempErrorLog;
using Lines = std::vector<std::string>;

// The run list's strings with its unused element 0 in front.
Lines Selected(const Lines& programs) {
    // FillList5List7 reads programs from index 1, so a blank string fills index 0.
    Lines selected{""};
    selected.insert(selected.end(), programs.begin(), programs.end());
    return selected;
}

struct ScanCase {
    const char* name;
    Lines programs;  // run-list strings, one per program
    Lines lines;     // the frequency list
};

// The cases show the scanner's rules: a wavelength mark moves to the front, a bracketed formula
// becomes M followed by its mass, letters such as W, o, G or C switch to a field whose digits are
// not kept, a comma always ends an entry, and any other characters are ignored.
const ScanCase kScanCases[] = {
    {"Plain", {"1000=180,"}, {"1000"}},
    {"Range", {"1000-2000=180,"}, {"1000-2000"}},
    {"WavelengthBefore", {"L650=180,"}, {"L650"}},
    {"WavelengthAfter", {"650L=180,"}, {"L650"}},
    {"WavelengthLowerCase", {"l650=180,"}, {"L650"}},
    {"WavelengthRange", {"L650-700=180,"}, {"L650-L700"}},
    {"BasePairsFlagStored", {"B1234R=180,"}, {"B1234R"}},
    {"BasePairsLowerFlagNotStored", {"B1234r=180,"}, {"B1234"}},
    {"BasePairsLowerM", {"B1234m=180,"}, {"B1234m"}},
    {"BasePairsCIsAFlag", {"B12C34=180,"}, {"B12C34"}},
    {"Mass", {"M180.06=180,"}, {"M180.06"}},
    {"Formula", {"[C6H12O6]=180,"}, {"M180.06338810418"}},
    {"EmptyFormula", {"[]=180,"}, {"M0"}},
    {"FormulaWithoutClosingBracket", {"[C6H12O6=180,1000=180,"}, {"1000"}},
    {"Markers", {"T+1000=180,T-1000=180,"}, {"T+1000", "T-1000"}},
    {"MinusAfterTStaysInTheRange", {"T-1000-2000=180,"}, {"T-1000-2000"}},
    {"WavelengthMarkOnlyInTheFrequencyFields", {"1000W5L=180,"}, {"1000"}},
    {"WeightFieldSwallowsDigits", {"1000W5=180,"}, {"1000"}},
    {"LowerOSwallowsDigits", {"1000o5=180,"}, {"1000"}},
    {"BlankIgnored", {"1 000=180,"}, {"1000"}},
    {"CommaAlwaysEndsEntry", {"1,000=180,"}, {"1", "000"}},
    {"SecondRangeAppends", {"1000-2000-3000=180,"}, {"1000-20003000"}},
    {"CSwitchesAway", {"1000C2000=180,"}, {"1000"}},
    {"OtherFieldLetters", {"1000G5=180,1000A5=180,1000a5=180,1000P5=180,1000O5=180,1000w5=180,"},
     {"1000", "1000", "1000", "1000", "1000", "1000"}},
    {"SAndDNeitherSwitchNorStay", {"1000S5D6=180,"}, {"100056"}},
    {"IgnoredCharacters", {"1\tx0(0)0;=180,"}, {"1000"}},
    {"MinusStoredInFieldTwelve", {"1000F-5=180,"}, {"1000"}},
    {"NoTrailingComma", {"1000=180,2000"}, {"1000", "2000"}},
    {"FlagOutlivesEntry", {"B1234R=180,1000R=180,"}, {"B1234R", "1000R"}},
    {"FlagEndsWithProgram", {"B1R=180,", "1000R=180,"}, {"B1R", "1000"}},
    {"LowerMFlagOutlivesProgram", {"B1m=180,", "1000m=180,"}, {"B1m", "1000m"}},
    {"ProgramsInOrder", {"1=180,2=180,", "", "3=180,"}, {"1", "2", "3"}},
    {"TildeTokenRange", {"~12-34=180,"}, {"~12-34"}},
    // Enciphered values stay whole: their letters are the converter's to read after deciphering.
    {"TildeTokenKeepsLetters", {"~1234L987=180,"}, {"~1234L987"}},
    {"Freq2TokenKeepsAccent", {"`12345678=180,"}, {"`12345678"}},
    // An entry without a frequency does not leave the next entry in its seconds field.
    {"EntryWithoutFrequency", {"=180,1000=180,"}, {"1000"}},
};

class ScanTest : public testing::TestWithParam<ScanCase> {};

TEST_P(ScanTest, Lines) {
    TempErrorLog env;
    FrequencyList list;
    // Starting at -1 proves that the count is written even when it ends up matching the number of
    // lines.
    int entryCount = -1;
    FillList5List7(Selected(GetParam().programs), "180", list, entryCount, env.screen, env.log);
    EXPECT_EQ(list.Lines, GetParam().lines);
    EXPECT_EQ(entryCount, static_cast<int>(GetParam().lines.size()));
    // A scan that succeeds writes nothing to the error log.
    EXPECT_TRUE(env.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Scanner, ScanTest, testing::ValuesIn(kScanCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct LabelCase {
    const char* name;
    Lines programs;
    const char* duration;
    const char* label;
};

// Run time is the line count times the box seconds, and the "=seconds" values are ignored. For
// example, 2 × 180 = 360 s gives 00:06:00, and 13 × 65535 = 851955 s gives 236:39:15. A box that
// is not a number counts as 0.
const LabelCase kLabelCases[] = {
    {"Empty", {}, "180", "Frequencies: 0    Run Time 00:00:00"},
    {"BoxNotSecondsAfterEquals", {"1000=180,2000=999,"}, "180", "Frequencies: 2    Run Time 00:06:00"},
    {"ThreeAtSixty", {"1=180,", "2=180,3=180,"}, "60", "Frequencies: 3    Run Time 00:03:00"},
    {"BoxNotANumber", {"1000=180,2000=180,"}, "abc", "Frequencies: 2    Run Time 00:00:00"},
    {"Hours", {"1=180,2=180,3=180,4=180,5=180,6=180,7=180,8=180,9=180,10=180,11=180,12=180,13=180,"}, "65535",
     "Frequencies: 13    Run Time 236:39:15"},
};

class LabelTest : public testing::TestWithParam<LabelCase> {};

TEST_P(LabelTest, CountsLinesAtTheBoxSeconds) {
    TempErrorLog env;
    FrequencyList list;
    // Stale values prove that the label is replaced and the lines are rebuilt, not appended to.
    list.RunTimeLabel = "stale";
    list.Lines = {"stale"};
    int entryCount = 99;
    FillList5List7(Selected(GetParam().programs), GetParam().duration, list, entryCount, env.screen, env.log);
    EXPECT_EQ(list.RunTimeLabel, GetParam().label);
    EXPECT_EQ(entryCount, static_cast<int>(list.Lines.size()));
    EXPECT_EQ(env.screen.turns, 2); // the window system runs before and after the rebuild
}

INSTANTIATE_TEST_SUITE_P(RunTime, LabelTest, testing::ValuesIn(kLabelCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FillList5List7, AnErrorKeepsTheProgramsBeforeItAndTheLabel) {
    TempErrorLog env;
    FrequencyList list;
    list.RunTimeLabel = "Frequencies: 9    Run Time 00:27:00";
    int entryCount = 0;
    // The count after "C" is far beyond a double: the formula mass overflows in the second program.
    const std::string huge = "[C1" + std::string(400, '0') + "]=180,";
    FillList5List7({"", "1000=180,2000=180,", "3000=180," + huge, "4000=180,"}, "180", list, entryCount,
                   env.screen, env.log);
    // Lines from the first program stay, the failing program's 3000 is dropped, the third program
    // is never read, and the old label remains because the error skips writing it.
    EXPECT_EQ(list.Lines, (Lines{"1000", "2000"}));
    EXPECT_EQ(entryCount, 2);
    EXPECT_EQ(list.RunTimeLabel, "Frequencies: 9    Run Time 00:27:00");
    const auto lines = env.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Error in FillList5List7  ", 0), 0u) << lines[0];
}

TEST(FillList5List7, ADurationThatOverflowsDropsTheLinesOfTheProgramBeingRead) {
    TempErrorLog env;
    FrequencyList list;
    list.RunTimeLabel = "Frequencies: 9    Run Time 00:27:00";
    int entryCount = 5;
    // The box's 1E400 overflows a double, so the only program's lines are dropped and entryCount
    // falls to 0.
    FillList5List7({"", "1000=180,2000=180,"}, "1E400", list, entryCount, env.screen, env.log);
    EXPECT_TRUE(list.Lines.empty());
    EXPECT_EQ(entryCount, 0);
    EXPECT_EQ(list.RunTimeLabel, "Frequencies: 9    Run Time 00:27:00");
    ASSERT_EQ(env.Lines().size(), 1u);
    EXPECT_EQ(env.Lines()[0].rfind("Error in FillList5List7  ", 0), 0u) << env.Lines()[0];
}

TEST(Text22LostFocus, HoldsTheDurationInRange) {
    TempErrorLog env;
    const std::pair<const char*, const char*> cases[] = {
        {"", "3"}, {"180", "180"}, {"181", "180"}, {"1", "3"}, {"70000", "65535"}, {"abc", "3"}};
    for (const auto& [text, held] : cases) EXPECT_EQ(CheckDurationText(text, env.log), held) << text;
}

} // namespace
} // namespace vx
