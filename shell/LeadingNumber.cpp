#include "shell/LeadingNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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

// Whether a number text that from_chars found out of range is too large rather than too small:
// the power of ten of its first significant digit plus its exponent is positive. Both parts are
// held far inside the range of a long long, whatever the length of the text or its exponent.
bool TooLarge(std::string_view number) {
    constexpr long long kExponentCap = 1'000'000'000'000LL; // past any double, far from overflow
    const std::size_t e = number.find('e');
    const std::string_view mantissa = number.substr(0, e);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) return false; // zero is never out of range
    const long long power = first < point ? static_cast<long long>(point - first) - 1
                                          : -static_cast<long long>(first - point);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::size_t i = e + 1;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
        for (; i < number.size(); ++i) exponent = std::min(exponent * 10 + (number[i] - '0'), kExponentCap);
        if (negative) exponent = -exponent;
    }
    return power + exponent > 0;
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
        if (TooLarge(number)) throw RunTimeError(6, "LeadingNumber", "Overflow");
        value = 0; // too small to hold: reads as zero
    }
    return number[0] == '-' ? -value : value;
}

} // namespace vx
