#include "shell/LeadingNumber.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/RunTimeError.h"

namespace vx {
namespace {

TEST(LeadingNumber, ReadsTheNumberATextBeginsWith) {
    const std::string zeros(500, '0');
    struct Case {
        std::string text;
        double value;
    } const cases[] = {
        {"12O6", 12},        {"(OH)2", 0},       {"1.5", 1.5},       {"1 000", 1000},
        {"&HFF", 255},       {"&hff", 255},      {"&O17", 15},       {"-2.5D2", -250},
        {"", 0},             {"abc", 0},         {" \t\n42", 42},    {"+7", 7},
        {"-.5", -0.5},       {".5", 0.5},        {"1.2.3", 1.2},     {"3e", 3},
        {"3E+2x", 300},      {"2e-1", 0.2},      {"1 2 . 5", 12.5},  {"-", 0},
        {"5Hz", 5},          {"\r5", 0},         {"12,5", 12},       {"1E-400", 0},
        {"&O18", 1},         {"&H1G", 1},        {"&O", 0},          {"&", 0},
        // Exponents at and past the limits of a long: too small to hold reads as zero, as any
        // underflow does; leading zeros of the fraction count against the exponent.
        {"1E-9223372036854775808", 0}, {"1E-99999999999999999999", 0}, {"-5E-9223372036854775807", 0},
        {"12E-9223372036854775808", 0},
        {"0." + zeros + "1E100", 0},   {"0." + zeros + "1E600", 1e99},  {"0.000001E313", 1e307},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.value) << '"' << c.text.substr(0, 24) << '"';
}

TEST(LeadingNumber, OverflowIsARunTimeError) {
    // Every exponent that leaves the range of a double, however large.
    const std::string texts[] = {"1E400", "-1E400", "1" + std::string(400, '0'), "&H" + std::string(300, 'F'),
                                 "&O" + std::string(400, '7'), "1E9223372036854775807", "-12E9223372036854775806",
                                 "1E9223372036854775808", "1E18446744073709551616", "1E99999999999999999999",
                                 "1" + std::string(400, '0') + "E-50", "0.000001E315", "9E308"};
    for (const auto& text : texts) {
        try {
            LeadingNumber(text);
            ADD_FAILURE() << text.substr(0, 24) << " gives no error";
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.Number(), 6) << text.substr(0, 24);
            EXPECT_EQ(e.Description(), "Overflow");
        }
    }
}

} // namespace
} // namespace vx
