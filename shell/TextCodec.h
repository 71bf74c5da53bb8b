#pragma once
// Core texts are Windows-1252 bytes: one byte, one character. This pair is the only place where
// they meet Unicode (UTF-8), at the edge to the window system, files named by the user and tests.

#include <optional>
#include <string>
#include <string_view>

namespace vx {

// Every byte maps to one code point; the five bytes that Windows-1252 leaves undefined
// (81, 8D, 8F, 90, 9D) map to the C1 controls of the same value, as Windows does.
std::string Cp1252ToUtf8(std::string_view ansi);

// The code point of one byte, as Cp1252ToUtf8 maps it; every one lies in the Basic Multilingual Plane.
char32_t Cp1252CodePoint(char byte);

// Code points outside Windows-1252 become "?"; malformed UTF-8 bytes become "?" too.
std::string Utf8ToCp1252(std::string_view utf8);

// The text in Windows-1252, or, when it holds a character that the code page lacks, the first such
// character's code point (U+FFFD for malformed UTF-8): a "?" in its place would be taken for the
// operator's own question mark, a wildcard in a search.
struct CheckedCp1252 {
    std::string Text;
    std::optional<char32_t> Unmappable;
};
CheckedCp1252 Utf8ToCp1252Checked(std::string_view utf8);

} // namespace vx
