/*
 * Converts text between Windows-1252 bytes and UTF-8. Decoding maps each byte through ToCodePoint
 * and writes it with AppendUtf8. Encoding goes through Convert, which parses each UTF-8 sequence
 * and maps it back with FromCodePoint. Convert hands every character that fails to a callback,
 * which decides whether it becomes "?" or ends the conversion.
 */
#include "shell/TextCodec.h"

#include <array>
#include <cstdint>
#include <optional>

namespace vx {
namespace {

// Code points of bytes 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t ToCodePoint(unsigned char b) {
    // Only 0x80..0x9F need the table; e.g. byte 0x80 gives kHigh[0], U+20AC, while 0xE9 stays
    // U+00E9.
    return (b >= 0x80 && b <= 0x9F) ? kHigh[b - 0x80] : static_cast<char32_t>(b);
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // Two bytes for U+0080..U+07FF: U+00E9 gives 0xC3 0xA9; the three-byte branch covers the
        // rest of the Basic Multilingual Plane, which holds every code point ToCodePoint returns.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The Windows-1252 byte of a code point, nothing when the code page lacks it.
std::optional<char> FromCodePoint(char32_t cp) {
    // Code points 0x80..0x9F are not taken directly: those bytes stand for kHigh's characters, and
    // the five C1 controls are found by the table search.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == cp) return static_cast<char>(0x80 + i);
    return std::nullopt;
}

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Converts until the end or until onUnmappable, given the code point that did not map, returns false.
template <class OnUnmappable> std::string Convert(std::string_view utf8, OnUnmappable onUnmappable) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // Continuation bytes expected after the lead byte; -1 marks a stray continuation byte or a
        // byte from 0xF8 up.
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        // Keeps the lead byte's payload bits: mask 0x1F, 0x0F or 0x07 for two, three or four
        // bytes.
        char32_t cp = extra <= 0 ? b : (b & (0x3F >> extra));
        bool ok = extra >= 0;
        for (int k = 1; ok && k <= extra; ++k) {
            if (i + k >= utf8.size() || (static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        const std::optional<char> mapped = ok ? FromCodePoint(cp) : std::nullopt;
        if (mapped) {
            out += *mapped;
        } else {
            if (!onUnmappable(ok ? cp : kReplacementCharacter)) break;
            out += '?';
        }
        // A malformed sequence advances one byte, so its following bytes are read again as new
        // characters.
        i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
    }
    return out;
}

} // namespace

char32_t Cp1252CodePoint(char byte) { return ToCodePoint(static_cast<unsigned char>(byte)); }

std::string Cp1252ToUtf8(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size() * 2);
    for (char c : ansi) AppendUtf8(out, ToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
    return Convert(utf8, [](char32_t) { return true; });
}

CheckedCp1252 Utf8ToCp1252Checked(std::string_view utf8) {
    CheckedCp1252 checked;
    checked.Text = Convert(utf8, [&checked](char32_t cp) {
        checked.Unmappable = cp;
        return false;
    });
    // The caller gets either the whole text or the unmappable code point, never a partial text.
    if (checked.Unmappable) checked.Text.clear();
    return checked;
}

} // namespace vx
