#pragma once
// What the fuzz targets share: the input as text, split into pieces, and the check that a parser
// fails only the way the system fails, with a RunTimeError.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "shell/RunTimeError.h"

namespace vx::fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The pieces of the text between separators, the empty ones too. Between NUL bytes: one input
// feeds several arguments.
inline std::vector<std::string_view> Pieces(std::string_view text, char separator = '\0') {
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

// The pieces of the text, each a length byte and that many bytes (fewer at the text's end): one
// input feeds several arguments, and any byte, NUL too, can stand in any of them.
inline std::vector<std::string_view> LengthPrefixedPieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = static_cast<unsigned char>(text[at++]);
        pieces.push_back(text.substr(at, length));
        at += length;
    }
    return pieces;
}

// Stops the run with the input saved, as a crash does.
[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline void Check(bool condition, const char* what) {
    if (!condition) Fail(what);
}

// Calls f; a RunTimeError is an answer, any other exception escapes to libFuzzer as a crash.
template <class F>
bool Raises(F&& f) {
    try {
        f();
        return false;
    } catch (const RunTimeError&) {
        return true;
    }
}

} // namespace vx::fuzz
