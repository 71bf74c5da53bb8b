/*
 * Tests EncodeFrequency on worked values and range edges, then sweeps the range for shape and
 * accuracy. Also tests ShiftByOctaves moving a frequency by whole octaves into a range. A code is
 * mantissa digits followed by one exponent digit, read as mantissa × 10^exponent micro-hertz. For
 * example, 3.9 Hz gives "395" (39 × 10^5 / 1e6) and 50 Hz gives "57".
 */
#include "generator/FrequencyCode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vx {
namespace {

// PrintTo lets gtest name a failing case by its name instead of dumping its bytes.
struct CodeCase {
    const char* name;
    double hz;
    const char* code;
    friend void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }
};

// The worked values of the frequency code, and the edges of its range.
const CodeCase kCodes[] = {
    {"Zero", 0, "00"},
    {"RoundsToZeroMicrohertz", 0.0000004, "00"},
    {"HalfMicrohertzTiesToEven", 0.0000005, "00"},
    {"OneMicrohertz", 0.000001, "10"},
    {"OneHertz", 1, "16"},
    {"ThreePointNine", 3.9, "395"},
    {"Fifty", 50, "57"},
    {"EightSignificantDigits", 123.456789, "123456791"},
    {"SevenTwentySeven", 727, "7276"},
    {"ThirtyThousand", 30000, "309"},
    {"ThirtyTwoThousand", 32000, "329"},
    {"TwiceNineteenThousandNineHundredNinetyNine", 39998, "399986"},
    {"TwentyThousand", 20000, "209"},
    {"OneThousand", 1000, "19"},
    {"OnePointTwoFiveMegahertz", 1250000, "12509"},
    {"TopOfRangeKeepsZerosAtExponentNine", 2000000, "20009"},
    {"NinesCarryIntoANewDigit", 999.999995, "19"},
    {"HighestEncodable", 4294967280.0, "429496738"},
    {"JustAboveHighest", 4294967281.0, "00"},
    {"NegativeKeepsItsSign", -3.9, "-395"},
    {"Infinity", std::numeric_limits<double>::infinity(), "00"},
    {"NotANumber", std::numeric_limits<double>::quiet_NaN(), "00"},
    {"NegativeInfinity", -std::numeric_limits<double>::infinity(), "00"},
};

class EncodeFrequencyTest : public testing::TestWithParam<CodeCase> {};

// The zero cases show rounding to whole micro-hertz: 0.0000005 Hz ties to even 0 and gives "00",
// while 0.000001 Hz gives "10".
TEST_P(EncodeFrequencyTest, WritesTheGeneratorCode) {
    EXPECT_EQ(EncodeFrequency(GetParam().hz, 8, 6), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Codes, EncodeFrequencyTest, testing::ValuesIn(kCodes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EncodeFrequencyTest, EveryCodeIsDigitsWithAMantissaOfOneToEightAndNoLeadingZero) {
    // Stepping by a factor of 1.37 from 0.0001 Hz stays below the highest encodable 4294967280 Hz.
    for (double hz = 0.0001; hz < 4.2e9; hz *= 1.37) {
        const std::string code = EncodeFrequency(hz);
        ASSERT_GE(code.size(), 2u) << hz;
        ASSERT_LE(code.size(), 9u) << hz;
        ASSERT_EQ(code.find_first_not_of("0123456789"), std::string::npos) << hz;
        ASSERT_NE(code[0], '0') << hz;
        // The code read back lies within half a unit of the eighth significant digit.
        const double back = std::stod(code.substr(0, code.size() - 1)) *
                            std::pow(10.0, code.back() - '0') / 1e6;
        // The tolerance is half a unit of the eighth significant digit (5e-8 relative), with a
        // half micro-hertz floor for small values.
        ASSERT_NEAR(back, hz, std::max(hz * 5e-8, 0.5e-6)) << hz << " " << code;
    }
}

struct ShiftCase {
    const char* name;
    double hz, low, high, shifted;
    friend void PrintTo(const ShiftCase& c, std::ostream* os) { *os << c.name; }
};

// A value below low doubles until it reaches the range: 1000 × 32 = 32000 and 19999 × 2 = 39998.
// 5000000 halves twice to 1250000. Zero, negatives and infinity stay as they are.
const ShiftCase kShifts[] = {
    {"RaisedIntoRange", 1000, 20000, 2000000, 32000},
    {"JustBelowLow", 19999, 20000, 2000000, 39998},
    {"AtLowUnchanged", 20000, 20000, 2000000, 20000},
    {"HalvedTwice", 5000000, 0, 2000000, 1250000},
    {"AtHighUnchanged", 2000000, 0, 2000000, 2000000},
    {"ZeroUnchanged", 0, 20000, 2000000, 0},
    {"NegativeUnchanged", -5, 20000, 2000000, -5},
    {"InfinityUnchanged", std::numeric_limits<double>::infinity(), 0, 2000000,
     std::numeric_limits<double>::infinity()},
};

class ShiftByOctavesTest : public testing::TestWithParam<ShiftCase> {};

TEST_P(ShiftByOctavesTest, MovesByWholeOctaves) {
    const ShiftCase& c = GetParam();
    // Exact equality holds because doubling and halving are exact in binary floating point.
    EXPECT_EQ(ShiftByOctaves(c.hz, c.low, c.high), c.shifted);
}

INSTANTIATE_TEST_SUITE_P(Shifts, ShiftByOctavesTest, testing::ValuesIn(kShifts),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vx
