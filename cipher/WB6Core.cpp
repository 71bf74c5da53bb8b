/*
 * Provides the loader helpers for the table sets: a strict Base64 decoder, a CRC-32 over byte
 * ranges and a little-endian integer read. The Base64 lookup and the eight CRC slice tables are
 * globals, filled once through std::call_once. Each public helper calls its initialiser before
 * use, so callers need no set-up order. Range checks raise std::out_of_range before any byte is
 * read.
 */
#include "cipher/WB6Core.h"

#include <array>
#include <bit>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "cipher/Codecs.h"

namespace vx {

namespace {

const char* const kBase64Source = "modWB6Core.WB6_Base64Decode";

std::array<std::int16_t, 256> g_Base64Values{};
std::once_flag g_Base64Ready; // threads loading two table sets at once fill the tables once

// The CRC-32 table (slice 0), and seven more derived from it that take eight bytes a step (slicing
// by eight: the same CRC without waiting on a lookup for every byte of the 217,088 of a table set).
std::array<std::array<std::uint32_t, 256>, 8> g_Crc32Slices{};
std::array<std::uint32_t, 256>& g_Crc32Table = g_Crc32Slices[0];
std::once_flag g_Crc32Ready;

void RequireRange(const Bytes& bytes, std::size_t start, std::size_t count) {
    // Written as count > size - start so that no sum can overflow. A start equal to size with a
    // count of 0 is an empty range and passes.
    if (start > bytes.size() || count > bytes.size() - start)
        throw std::out_of_range("byte range outside the sequence");
}

} // namespace

void WB6_InitBase64Table() {
    std::call_once(g_Base64Ready, [] {
        g_Base64Values.fill(-1);
        for (int v = 0; v < 26; ++v) {
            g_Base64Values['A' + v] = static_cast<std::int16_t>(v);
            g_Base64Values['a' + v] = static_cast<std::int16_t>(26 + v);
        }
        for (int v = 0; v < 10; ++v) g_Base64Values['0' + v] = static_cast<std::int16_t>(52 + v);
        g_Base64Values['+'] = 62;
        g_Base64Values['/'] = 63;
        // '=' maps to 0, so it decodes as zero bits wherever it stands, while every other unlisted
        // byte value stays -1.
        g_Base64Values['='] = 0;
    });
}

Bytes WB6_Base64Decode(std::string_view text) {
    WB6_InitBase64Table();
    if (text.empty()) return {};
    Bytes in = TextToBytes(text);
    const std::size_t n = in.size();
    if (n % 4 != 0) {
        WB6_WipeBytes(in);
        throw CipherError(2810, kBase64Source, "Generated table Base64 length is invalid.");
    }
    // n = 8 gives 6 bytes, one trailing '=' makes 5 and two make 4. n is at least 4 here, so in[n
    // - 2] lies inside the text.
    std::size_t length = 3 * (n / 4);
    if (in[n - 1] == '=') --length;
    if (in[n - 2] == '=') --length;

    Bytes out(length);
    for (std::size_t g = 0; g < n / 4; ++g) {
        const std::uint8_t* c = &in[4 * g];
        const int a0 = g_Base64Values[c[0]];
        const int a1 = g_Base64Values[c[1]];
        const int a2 = c[2] == '=' ? 0 : g_Base64Values[c[2]];
        const int a3 = c[3] == '=' ? 0 : g_Base64Values[c[3]];
        if (a0 < 0 || a1 < 0 || a2 < 0 || a3 < 0) {
            WB6_WipeBytes(in);
            WB6_WipeBytes(out);
            throw CipherError(2811, kBase64Source,
                              "Generated table Base64 contains an invalid character.");
        }
        const std::uint32_t v = (static_cast<std::uint32_t>(a0) << 18) |
                                (static_cast<std::uint32_t>(a1) << 12) |
                                (static_cast<std::uint32_t>(a2) << 6) | static_cast<std::uint32_t>(a3);
        // k = 0 takes bits 16 to 23 of the 24-bit group. The length bound keeps the padded last
        // group from writing past out.
        for (std::size_t k = 0; k < 3 && 3 * g + k < length; ++k)
            out[3 * g + k] = static_cast<std::uint8_t>(v >> (16 - 8 * k));
    }
    WB6_WipeBytes(in);
    return out;
}

void WB6_InitCrc32Table() {
    std::call_once(g_Crc32Ready, [] {
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            // Bitwise CRC of the byte value with the reflected CRC-32 polynomial, least
            // significant bit first.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? (WB6_ShiftRight1(c) ^ 0xEDB88320u) : WB6_ShiftRight1(c);
            g_Crc32Table[n] = c;
        }
        for (std::size_t k = 1; k < g_Crc32Slices.size(); ++k)
            for (std::size_t n = 0; n < 256; ++n) {
                const std::uint32_t c = g_Crc32Slices[k - 1][n];
                // Slice k holds the CRC contribution of a byte followed by k zero bytes, built by
                // extending slice k - 1 by one more zero byte.
                g_Crc32Slices[k][n] = WB6_ShiftRight8(c) ^ g_Crc32Table[c & 0xFFu];
            }
    });
}

std::uint32_t WB6_Crc32(const Bytes& bytes, std::size_t start, std::size_t count) {
    RequireRange(bytes, start, count);
    WB6_InitCrc32Table();
    const auto& t = g_Crc32Slices;
    const std::uint8_t* p = bytes.data() + start;
    std::uint32_t crc = 0xFFFFFFFFu;
    for (; count >= 8; count -= 8, p += 8) {
        std::uint32_t low;
        std::uint32_t high;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + 4, 4);
        static_assert(std::endian::native == std::endian::little, "eight bytes are read as two words");
        // On a little-endian processor the first byte sits in the low bits of low, so the running
        // CRC is XORed into the first four bytes. The byte with seven bytes after it uses slice 7,
        // and the eighth byte uses slice 0.
        low ^= crc;
        crc = t[7][low & 0xFFu] ^ t[6][(low >> 8) & 0xFFu] ^ t[5][(low >> 16) & 0xFFu] ^ t[4][low >> 24] ^
              t[3][high & 0xFFu] ^ t[2][(high >> 8) & 0xFFu] ^ t[1][(high >> 16) & 0xFFu] ^ t[0][high >> 24];
    }
    // Up to seven remaining bytes go one at a time through slice 0.
    for (; count > 0; --count, ++p) crc = WB6_ShiftRight8(crc) ^ g_Crc32Table[(crc ^ *p) & 0xFFu];
    return ~crc;
}

std::int32_t WB6_ReadInt32LE(const Bytes& bytes, std::size_t offset) {
    RequireRange(bytes, offset, 4);
    const std::uint32_t v = static_cast<std::uint32_t>(bytes[offset]) |
                            (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
                            (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) |
                            (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
    // Bytes 01 00 00 80 give 0x80000001, which is read as the negative value -2147483647.
    return static_cast<std::int32_t>(v);
}

void WB6_WipeBytes(Bytes& bytes) noexcept { WipeBytes(bytes); }

} // namespace vx
