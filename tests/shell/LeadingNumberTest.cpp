#include "shell/LeadingNumber.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/RunTimeError.h"

namespace vx {
namespace {

TEST(LeadingNumber, ReadsTheNumberATextBeginsWith) {
    struct Case {
        const char* text;
        double value;
    } const cases[] = {
        {"12O6", 12},        {"(OH)2", 0},       {"1.5", 1.5},       {"1 000", 1000},
        {"&HFF", 255},       {"&hff", 255},      {"&O17", 15},       {"-2.5D2", -250},
        {"", 0},             {"abc", 0},         {" \t\n42", 42},    {"+7", 7},
        {"-.5", -0.5},       {".5", 0.5},        {"1.2.3", 1.2},     {"3e", 3},
        {"3E+2x", 300},      {"2e-1", 0.2},      {"1 2 . 5", 12.5},  {"-", 0},
        {"5Hz", 5},          {"\r5", 0},         {"12,5", 12},       {"1E-400", 0},
        {"12E-9223372036854775808", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(LeadingNumber, OverflowIsARunTimeError) {
    // An exponent at the limit of a whole number overflows like any other that leaves the range.
    const std::string texts[] = {"1E400", "-1E400", "1" + std::string(400, '0'), "&H" + std::string(300, 'F'),
                                 "1E9223372036854775807", "-12E9223372036854775806", "1E9223372036854775808"};
    for (const auto& text : texts)
        EXPECT_THROW(LeadingNumber(text), RunTimeError) << text.substr(0, 8);
}

} // namespace
} // namespace vx
