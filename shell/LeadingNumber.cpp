#include "shell/LeadingNumber.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "shell/RunTimeError.h"

namespace vx {
namespace {

bool Ignored(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Reads the text with the ignored characters taken out.
std::string Squeeze(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (!Ignored(c)) out += c;
    return out;
}

double WholeNumber(std::string_view digits, int base) {
    double value = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else break;
        if (d >= base) break;
        value = value * base + d;
    }
    if (std::isinf(value)) throw RunTimeError(6, "LeadingNumber", "Overflow"); // as a decimal number would
    return value;
}

// Rough power of ten of a number text that from_chars found out of range: its integer digits
// (without leading zeros) plus its exponent. Positive means too large, otherwise too small.
long DecimalMagnitude(const std::string& number) {
    long digits = 0;
    std::size_t i = number[0] == '-' ? 1 : 0;
    while (i < number.size() && number[i] == '0') ++i;
    while (i < number.size() && number[i] >= '0' && number[i] <= '9') ++digits, ++i;
    const std::size_t e = number.find('e');
    constexpr long kLargest = std::numeric_limits<long>::max();
    long exponent = 0;
    if (e != std::string::npos) {
        const char* first = number.data() + e + 1;
        if (*first == '+') ++first;
        if (std::from_chars(first, number.data() + number.size(), exponent).ec != std::errc())
            exponent = *first == '-' ? std::numeric_limits<long>::min() : kLargest;
    }
    // The digit count is never negative, so only a large exponent can carry the sum past the limit.
    return exponent > kLargest - digits ? kLargest : digits + exponent;
}

} // namespace

double LeadingNumber(std::string_view text) {
    const std::string s = Squeeze(text);
    if (s.size() >= 2 && s[0] == '&') {
        const char kind = static_cast<char>(s[1] | 0x20);
        if (kind == 'h') return WholeNumber(std::string_view(s).substr(2), 16);
        if (kind == 'o') return WholeNumber(std::string_view(s).substr(2), 8);
        return 0;
    }

    // Collect the longest prefix that forms a number, in the form from_chars reads.
    std::string number;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') number += '-';
        ++i;
    }
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            number += c;
            digits = true;
        } else if (c == '.' && !point) {
            number += c;
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::string exponent = "e";
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
        const std::size_t first = j;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') exponent += s[j++];
        if (j > first) number += exponent;
    }

    double value = 0;
    const char* begin = number.data();
    if (*begin == '-') ++begin; // from_chars takes the sign itself, but not a "-." form on every library
    const auto result = std::from_chars(begin, number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        if (DecimalMagnitude(number) > 0) throw RunTimeError(6, "LeadingNumber", "Overflow");
        value = 0; // too small to hold: reads as zero
    }
    return number[0] == '-' ? -value : value;
}

} // namespace vx
