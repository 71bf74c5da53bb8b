#include "shell/TextHelpers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <locale>

#include "shell/LeadingNumber.h"
#include "shell/Paths.h"
#include "shell/RunTimeError.h"

namespace vx {
namespace {

constexpr int kSignificantDigits = 15;

// The decimal digits of |value| rounded to `digits` significant digits (1 to 17), and the power
// of ten of the first one. Locale-free: to_chars never looks at the decimal mark of any locale.
struct Digits {
    std::string mantissa;
    int exponent = 0;
};

Digits ScientificDigits(double value, int digits) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                      std::chars_format::scientific, digits - 1);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    const std::size_t e = text.find('e');
    Digits out;
    for (char c : text.substr(0, e))
        if (c != '.') out.mantissa += c;
    const std::string_view power = text.substr(e + 1);
    std::from_chars(power.data() + (power[0] == '+' ? 1 : 0), power.data() + power.size(), out.exponent);
    return out;
}

// Plain decimal text of a finite value: at most 15 significant digits, at most maxDecimals after
// the point (the last one rounded), no exponent, no trailing fraction zeros, no point without
// digits after it. The value is rounded once, to whichever limit bites first.
std::string PlainDecimal(double value, int maxDecimals, bool zeroBeforePoint) {
    if (value == 0) return "0";
    Digits d = ScientificDigits(value, kSignificantDigits);
    if (kSignificantDigits - 1 - d.exponent > maxDecimals) {
        const int digits = maxDecimals + 1 + d.exponent; // significant digits left above the limit
        if (digits >= 1) {
            d = ScientificDigits(value, digits);
        } else if (digits == 0) {
            // Below one unit of the last place: it rounds up to that unit from half of it on.
            // Forty digits tell any double from the exact half, which no double equals.
            const Digits fine = ScientificDigits(value, 40);
            if (fine.exponent < -maxDecimals - 1 || fine.mantissa[0] < '5') return "0";
            d = {"1", -maxDecimals};
        } else {
            return "0";
        }
    }
    while (d.mantissa.size() > 1 && d.mantissa.back() == '0') d.mantissa.pop_back();

    std::string out = value < 0 ? "-" : "";
    const int integerDigits = d.exponent + 1;
    if (integerDigits > 0) {
        const auto n = static_cast<std::size_t>(integerDigits);
        if (d.mantissa.size() <= n) {
            out += d.mantissa;
            out.append(n - d.mantissa.size(), '0');
            return out;
        }
        out += d.mantissa.substr(0, n);
        out += '.';
        out += d.mantissa.substr(n);
        return out;
    }
    if (zeroBeforePoint) out += '0';
    out += '.';
    out.append(static_cast<std::size_t>(-integerDigits), '0');
    out += d.mantissa;
    return out;
}

std::string ShortNumberText(double value) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

// Position of the first occurrence of `search` in `text` at or after `from`, or npos.
std::size_t Find(std::string_view text, std::string_view search, std::size_t from, bool ignoreCase) {
    if (!ignoreCase) return text.find(search, from);
    for (std::size_t i = from; i + search.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < search.size() && UpperAnsiChar(text[i + k]) == UpperAnsiChar(search[k])) ++k;
        if (k == search.size()) return i;
    }
    return std::string_view::npos;
}

// Round half to even at the given number of decimal places.
double RoundHalfEven(double value, std::int32_t places) {
    if (places < 0) throw RunTimeError(5, "CheckValueStrn", "Invalid procedure call or argument");
    const double scale = std::pow(10.0, places);
    const double scaled = value * scale;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 0x1p52) return value; // no fraction left to round
    return std::nearbyint(scaled) / scale; // the default rounding mode is to nearest, ties to even
}

std::string TwoDigits(std::int64_t value) {
    std::string text = value < 10 ? "0" : "";
    return text += std::to_string(value);
}

} // namespace

std::string DblStr(double DblIn, ErrorLog& log) {
    if (!std::isfinite(DblIn)) {
        log.LogError("DblStr", ShortNumberText(DblIn), "The number is not finite");
        return "0";
    }
    return PlainDecimal(DblIn, 48, false);
}

std::string CheckNumberStrn(std::string_view text, ErrorLog& log) {
    try {
        const double value = LeadingNumber(text);
        if (std::fabs(value) >= 0x1p96) throw RunTimeError(6, "CheckNumberStrn", "Overflow");
        return PlainDecimal(value, 28, true);
    } catch (const RunTimeError& e) {
        log.LogError("CheckNumberStrn", e.Source(), e.Description());
        return "";
    }
}

std::string CheckValueStrn(std::string_view text, double minimum, double maximum, std::int32_t places,
                           ErrorLog& log) {
    try {
        if (text.empty()) return DblStr(minimum, log);
        double v = LeadingNumber(CheckNumberStrn(text, log));
        if (v < minimum) v = minimum;
        if (v > maximum) v = maximum;
        return DblStr(RoundHalfEven(v / 3, places) * 3, log);
    } catch (const RunTimeError& e) {
        log.LogError("CheckValueStrn", e.Source(), e.Description());
        return "";
    }
}

namespace {
// The number as to_chars writes it in that format, with the decimal mark of the global locale and
// an upper-case exponent mark.
std::string RegionalText(double value, std::chars_format format, int precision) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    std::string text(buffer.data(), result.ptr);
    const char mark = std::use_facet<std::numpunct<char>>(std::locale()).decimal_point();
    for (char& c : text) {
        if (c == '.') c = mark;
        if (c == 'e') c = 'E';
    }
    return text;
}
} // namespace

std::string RegionalNumberText(double value, int digits) {
    return RegionalText(value, std::chars_format::general, digits);
}

std::string RegionalFixedText(double value, int decimals) {
    return RegionalText(value, std::chars_format::fixed, decimals);
}

std::string ReplaceText(std::string_view text, std::string_view search, std::string_view replacement,
                        bool ignoreCase) {
    if (text.empty() || search.empty() || search.size() > text.size()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    // A replacement that holds the search text would be found again for ever: such a call
    // replaces each occurrence of the original text once instead.
    if (Find(replacement, search, 0, ignoreCase) != std::string_view::npos) {
        std::size_t from = 0;
        for (std::size_t at; (at = Find(text, search, from, ignoreCase)) != std::string_view::npos;
             from = at + search.size()) {
            out.append(text, from, at - from);
            out.append(replacement);
        }
        out.append(text.substr(from));
        return out;
    }
    // Each search of the text as it stands begins at its start, so an occurrence that a
    // replacement forms with its neighbours is replaced too. Read once, left to right: the part
    // read never holds an occurrence, a new character can complete one only at its end, and a
    // completed one gives way to the replacement, which is read again before the rest.
    const auto endsWithSearch = [&] {
        if (out.size() < search.size()) return false;
        const std::string_view tail = std::string_view(out).substr(out.size() - search.size());
        if (!ignoreCase) return tail == search;
        for (std::size_t k = search.size(); k-- > 0;)
            if (UpperAnsiChar(tail[k]) != UpperAnsiChar(search[k])) return false;
        return true;
    };
    std::string ahead;       // replacement characters still to read, the next one last
    std::size_t mirrored = 0; // the last characters read are text[next - mirrored, next)
    std::size_t next = 0;
    const auto replaceTail = [&] {
        out.resize(out.size() - search.size());
        ahead.append(replacement.rbegin(), replacement.rend());
        mirrored = 0;
    };
    while (next < text.size() || !ahead.empty()) {
        if (ahead.empty() && mirrored + 1 >= search.size()) {
            // What was read ends as the text does here: the next occurrence to complete is the
            // first one of the text that reaches past it.
            const std::size_t at = Find(text, search, next + 1 - search.size(), ignoreCase);
            const std::size_t end = at == std::string_view::npos ? text.size() : at + search.size();
            out.append(text, next, end - next);
            mirrored += end - next;
            next = end;
            if (at != std::string_view::npos) replaceTail();
            continue;
        }
        if (ahead.empty()) {
            out += text[next++];
            ++mirrored;
        } else {
            out += ahead.back();
            ahead.pop_back();
        }
        if (endsWithSearch()) replaceTail();
    }
    return out;
}

std::string TrimTrailingCommas(std::string_view text) {
    while (!text.empty() && text.back() == ',') text.remove_suffix(1);
    return std::string(text);
}

std::string_view TrimSpaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::int32_t ClampLong(std::int32_t value, std::int32_t low, std::int32_t high) {
    if (value < low) value = low;
    if (value > high) value = high;
    return value;
}

std::string SecondsToHMS(double seconds, ErrorLog& log) {
    if (seconds < 0) seconds = 0;
    const double hours = std::trunc(seconds / 3600);
    const double minutes = std::trunc(seconds / 60 - hours * 60);
    const double secs = std::trunc(seconds - hours * 3600 - minutes * 60);
    const auto field = [&log](double value) {
        std::string text = value < 10 ? "0" : "";
        return text += DblStr(value, log);
    };
    return field(hours) + ":" + field(minutes) + ":" + field(secs);
}

std::int32_t ArrayUpperBound(std::size_t size, std::int32_t FieldNumber, ErrorLog& log) {
    if (size == 0 || FieldNumber != 1) {
        log.LogError("GetArrayLength", "GetArrayLength", "Subscript out of range");
        return -1;
    }
    if (size - 1 > static_cast<std::size_t>(INT32_MAX)) {
        log.LogError("GetArrayLength", "GetArrayLength", "Overflow");
        return -1;
    }
    return static_cast<std::int32_t>(size - 1);
}

char UpperAnsiChar(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') return static_cast<char>(b - 32);
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<char>(b - 32); // à..þ, not ÷
    switch (b) {
    case 0x9A: return '\x8A'; // š
    case 0x9C: return '\x8C'; // œ
    case 0x9E: return '\x8E'; // ž
    case 0xFF: return '\x9F'; // ÿ
    default: return c;
    }
}

char LowerAnsiChar(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'A' && b <= 'Z') return static_cast<char>(b + 32);
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<char>(b + 32); // À..Þ, not ×
    switch (b) {
    case 0x8A: return '\x9A'; // Š
    case 0x8C: return '\x9C'; // Œ
    case 0x8E: return '\x9E'; // Ž
    case 0x9F: return '\xFF'; // Ÿ
    default: return c;
    }
}

std::string UpperCaseAnsi(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = UpperAnsiChar(c);
    return out;
}

std::string LowerCaseAnsi(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = LowerAnsiChar(c);
    return out;
}

bool IsNumberText(std::string_view text, bool allowCommas) {
    for (char c : text) {
        const bool ok = (c >= '0' && c <= '9') || c == '.' || c == 'E' || c == '+' || (allowCommas && c == ',');
        if (!ok) return false;
    }
    return true;
}

std::string FileBaseName(std::string_view path, bool dropExtension) {
    if (path.size() <= 2) return "";
    std::string_view name = path.substr(path.rfind(kPathSeparator) + 1); // npos + 1 is 0
    if (dropExtension) {
        const std::size_t dot = name.rfind('.');
        if (dot != std::string_view::npos) name = name.substr(0, dot);
    }
    return std::string(name);
}

std::string UpperCaseMatches(std::string_view text, std::string_view word) {
    std::string out(text);
    if (word.empty()) return out;
    for (std::size_t at = Find(out, word, 0, true); at != std::string::npos; at = Find(out, word, at + word.size(), true))
        for (std::size_t k = at; k < at + word.size(); ++k) out[k] = UpperAnsiChar(out[k]);
    return out;
}

std::string FilterNameChars(std::string_view text, std::string_view charset) {
    std::string out;
    for (char c : text)
        if (charset.find(UpperAnsiChar(c)) != std::string_view::npos) out += c;
    return out;
}

std::string CleanNumberStrn(std::string_view text, ErrorLog& log) {
    return DblStr(LeadingNumber(FilterNameChars(text, "0123456789-+E.")), log);
}

std::string ToTimeValues(std::int64_t Seconds) {
    if (Seconds < 0) Seconds = 0;
    const std::int64_t hours = Seconds / 3600, minutes = Seconds / 60 % 60, secs = Seconds % 60;
    return (hours > 0 ? TwoDigits(hours) + ":" : "") + TwoDigits(minutes) + ":" + TwoDigits(secs);
}

std::string DateTimeStamp(Clock& clock, bool withDate, bool withTime) {
    const std::tm now = clock.LocalNow();
    const std::string date = std::to_string(now.tm_year + 1900) + TwoDigits(now.tm_mon + 1) + TwoDigits(now.tm_mday);
    const std::string time = TwoDigits(now.tm_hour) + TwoDigits(now.tm_min) + "_" + TwoDigits(now.tm_sec);
    if (withDate && withTime) return date + "_" + time;
    return withDate ? date : withTime ? time : "";
}

} // namespace vx
