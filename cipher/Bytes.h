#pragma once
// Byte sequences of the cipher library, the text/byte conversion and its numbered errors.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/RunTimeError.h"

namespace vx {

// A zero-based sequence of unsigned bytes; an empty vector is the empty sequence.
using Bytes = std::vector<std::uint8_t>;

// A view of bytes that stay where they are (part of a package, an IV, a block).
using ByteView = std::span<const std::uint8_t>;

// One cipher block.
using Block16 = std::array<std::uint8_t, 16>;

// Zeroes n bytes in a way the optimiser may not drop as a dead store.
inline void SecureZero(void* data, std::size_t n) noexcept {
    if (n == 0) return;
    std::memset(data, 0, n);
    asm volatile("" : : "r"(data) : "memory");
}

// block ^= other over sixteen bytes, a word at a time.
inline void XorBlock16(std::uint8_t* block, const std::uint8_t* other) noexcept {
    std::uint64_t a[2];
    std::uint64_t b[2];
    std::memcpy(a, block, 16);
    std::memcpy(b, other, 16);
    a[0] ^= b[0];
    a[1] ^= b[1];
    std::memcpy(block, a, 16);
}

// Core texts are Windows-1252 bytes already, so the ANSI conversion is a plain byte copy.
inline Bytes TextToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }
inline std::string BytesToText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A numbered error of the cipher library: number kUserErrorBase + n.
inline RunTimeError CipherError(int n, std::string source, std::string description) {
    return RunTimeError(kUserErrorBase + n, std::move(source), std::move(description));
}

} // namespace vx
