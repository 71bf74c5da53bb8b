#include "cipher/Codecs.h"

#include <algorithm>
#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "shell/TextCodec.h"

namespace vx {
namespace {

constexpr std::uint8_t kNone = 255;
constexpr std::uint8_t kPad = '=';

constexpr char kB64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The codec tables are constants of the program: every cipher object reads the same values.
constexpr std::array<std::uint8_t, 256> MakeB64Value() {
    std::array<std::uint8_t, 256> t{};
    t.fill(kNone);
    for (std::uint8_t v = 0; v < 64; ++v) t[static_cast<std::uint8_t>(kB64Alphabet[v])] = v;
    return t;
}
constexpr std::array<std::uint8_t, 256> MakeHexValue() {
    std::array<std::uint8_t, 256> t{};
    t.fill(kNone);
    for (std::uint8_t v = 0; v < 10; ++v) t['0' + v] = v;
    for (std::uint8_t v = 0; v < 6; ++v) t['A' + v] = t['a' + v] = static_cast<std::uint8_t>(10 + v);
    return t;
}
constexpr auto kB64Value = MakeB64Value();
constexpr auto kHexValue = MakeHexValue();
constexpr char kHexDigits[] = "0123456789ABCDEF";

const char* const kBase64Source = "clsRndCrypt.Base64DecodingB";
const char* const kHexSource = "clsRndCrypt.HexDecodingB";

// Low byte of the Unicode code of each Windows-1252 character: the lenient hexadecimal pass judges
// a character by it, so a few punctuation marks above 7F count as digits.
std::array<std::uint8_t, 256> MakeCodeLowByte() {
    std::array<std::uint8_t, 256> t{};
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const std::string utf8 = Cp1252ToUtf8(std::string_view(&c, 1));
        // The last UTF-8 byte carries the low 6 bits; the one before it the next 2 (or 5).
        const auto last = static_cast<std::uint8_t>(utf8.back());
        if (utf8.size() == 1) {
            t[b] = last;
        } else {
            const auto prev = static_cast<std::uint8_t>(utf8[utf8.size() - 2]);
            t[b] = static_cast<std::uint8_t>(((prev & 0x03) << 6) | (last & 0x3F));
        }
    }
    return t;
}

#if defined(__x86_64__)
// Decodes 32 alphabet characters at a time while they come (no "=", nothing to skip among them)
// and at least 12 more characters follow, so that the 32-byte stores of 24 bytes stay inside the
// caller's room of 3 * (size / 4) bytes. Moves c and o past what it decoded. Nibble tables after
// W. Mula and D. Lemire, "Faster Base64 encoding and decoding using AVX2 instructions" (2018).
__attribute__((target("avx2"))) void DecodeAlphabetRuns(const std::uint8_t*& c, const std::uint8_t* end,
                                                        std::uint8_t*& o) noexcept {
    const __m256i lowFlags = _mm256_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13,
                                              0x1A, 0x1B, 0x1B, 0x1B, 0x1A, 0x15, 0x11, 0x11, 0x11, 0x11, 0x11,
                                              0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
    const __m256i highFlags = _mm256_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10,
                                               0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x01, 0x02, 0x04, 0x08,
                                               0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
    const __m256i shifts = _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 19, 4,
                                            -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i slash = _mm256_set1_epi8('/');
    // Each 32-bit word holds the 24 bits of four characters; its bytes 2, 1, 0 are the output.
    const __m256i pick = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6, 5, 4,
                                          10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    const __m256i together = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
    while (end - c >= 44) {
        const __m256i text = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c));
        const __m256i high = _mm256_and_si256(_mm256_srli_epi32(text, 4), nibble);
        const __m256i flags = _mm256_and_si256(_mm256_shuffle_epi8(lowFlags, _mm256_and_si256(text, nibble)),
                                               _mm256_shuffle_epi8(highFlags, high));
        if (!_mm256_testz_si256(flags, flags)) return; // a character outside the alphabet
        const __m256i shift = _mm256_shuffle_epi8(shifts, _mm256_add_epi8(_mm256_cmpeq_epi8(text, slash), high));
        const __m256i values = _mm256_add_epi8(text, shift);
        const __m256i pairs = _mm256_maddubs_epi16(values, _mm256_set1_epi32(0x01400140));
        const __m256i words = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00011000));
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(words, pick), together);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), bytes);
        c += 32;
        o += 24;
    }
}

bool AlphabetRunsAvailable() noexcept {
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}
#endif

} // namespace

std::string Base64EncodingB(const Bytes& StrIn) {
    const std::size_t n = StrIn.size();
    if (n == 0) return {};
    std::string out(4 * ((n + 2) / 3), '=');
    const std::uint8_t* in = StrIn.data();
    char* o = out.data();
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3, o += 4) {
        const std::uint32_t v = (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) | in[i + 2];
        o[0] = kB64Alphabet[(v >> 18) & 63];
        o[1] = kB64Alphabet[(v >> 12) & 63];
        o[2] = kB64Alphabet[(v >> 6) & 63];
        o[3] = kB64Alphabet[v & 63];
    }
    if (n - i == 1) {
        o[0] = kB64Alphabet[in[i] >> 2];
        o[1] = kB64Alphabet[(in[i] << 4) & 63];
    } else if (n - i == 2) {
        o[0] = kB64Alphabet[in[i] >> 2];
        o[1] = kB64Alphabet[((in[i] & 3) << 4) | (in[i + 1] >> 4)];
        o[2] = kB64Alphabet[(in[i + 1] & 15) << 2];
    }
    return out;
}

Base64Decoded Base64DecodeInto(std::string_view StrToDecode, bool RemoveInvalidChars, std::uint8_t* out) noexcept {
    // One pass over the text: the retained characters (alphabet and "=") are decoded four at a time
    // as they come; a "=" shortens the result only when it is one of the last two retained
    // characters, so the length is settled at the end.
    const auto* c = reinterpret_cast<const std::uint8_t*>(StrToDecode.data());
    const auto* const end = c + StrToDecode.size();
    std::uint8_t* o = out;
    std::uint8_t group[4] = {};
    std::size_t k = 0; // retained characters
    auto fail = [&](int error) {
        SecureZero(group, sizeof group);
        SecureZero(out, static_cast<std::size_t>(o - out));
        return Base64Decoded{0, error};
    };
    while (c < end) {
        // Four alphabet characters at a group's start: no "=" and nothing to skip among them.
        if (k % 4 == 0 && end - c >= 4) {
#if defined(__x86_64__)
            if (AlphabetRunsAvailable()) {
                const auto* const from = c;
                DecodeAlphabetRuns(c, end, o);
                k += static_cast<std::size_t>(c - from);
                if (c != from) group[2] = group[3] = 0; // no padding in these groups
                if (end - c < 4) continue;
            }
#endif
            const std::uint32_t a = kB64Value[c[0]], b = kB64Value[c[1]], d = kB64Value[c[2]], e = kB64Value[c[3]];
            if ((a | b | d | e) < 64) {
                const std::uint32_t v = (a << 18) | (b << 12) | (d << 6) | e;
                o[0] = static_cast<std::uint8_t>(v >> 16);
                o[1] = static_cast<std::uint8_t>(v >> 8);
                o[2] = static_cast<std::uint8_t>(v);
                o += 3;
                c += 4;
                k += 4;
                group[2] = group[3] = 0; // no padding in this group
                continue;
            }
        }
        const std::uint8_t ch = *c++;
        if (kB64Value[ch] == kNone && ch != kPad) {
            if (RemoveInvalidChars) continue;
            return fail(2885);
        }
        group[k++ % 4] = ch;
        if (k % 4 != 0) continue;
        // "=" adds nothing in the last two places; in the first two its table value 255 takes part.
        std::uint32_t v =
            (std::uint32_t{kB64Value[group[0]]} << 18) | (std::uint32_t{kB64Value[group[1]]} << 12);
        if (group[2] != kPad) v |= std::uint32_t{kB64Value[group[2]]} << 6;
        if (group[3] != kPad) v |= kB64Value[group[3]];
        o[0] = static_cast<std::uint8_t>(v >> 16);
        o[1] = static_cast<std::uint8_t>(v >> 8);
        o[2] = static_cast<std::uint8_t>(v);
        o += 3;
    }
    if (k == 0 || k % 4 != 0) return fail(2884);
    const bool padded1 = group[3] == kPad;
    const bool padded2 = padded1 && group[2] == kPad;
    SecureZero(group, sizeof group);
    const std::size_t length = 3 * (k / 4) - padded1 - padded2;
    SecureZero(out + length, static_cast<std::size_t>(o - out) - length);
    return {length, 0};
}

Bytes Base64DecodingB(std::string_view StrToDecode, bool RemoveInvalidChars) {
    if (StrToDecode.empty()) return {};
    Bytes out(3 * (StrToDecode.size() / 4));
    const Base64Decoded decoded = Base64DecodeInto(StrToDecode, RemoveInvalidChars, out.data());
    if (decoded.error != 0) {
        WipeBytes(out);
        throw Base64DecodingError(decoded.error);
    }
    out.resize(decoded.length);
    return out;
}

RunTimeError Base64DecodingError(int error) {
    return error == 2885 ? CipherError(2885, kBase64Source, "Invalid Base64 character.")
                         : CipherError(2884, kBase64Source, "Invalid Base64 length.");
}

Bytes HexDecodingB(std::string_view text, bool lenient) {
    std::string digits;
    if (lenient) {
        static const auto codeLowByte = MakeCodeLowByte();
        digits.reserve(text.size());
        for (const char ch : text) {
            const std::uint8_t low = codeLowByte[static_cast<std::uint8_t>(ch)];
            if (kHexValue[low] != kNone) digits += static_cast<char>(low);
        }
        text = digits;
    }
    if (text.empty()) return {};
    if (text.size() % 2 != 0) throw CipherError(2882, kHexSource, "Hex input has an odd number of digits.");
    Bytes out(text.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint8_t hi = kHexValue[static_cast<std::uint8_t>(text[2 * i])];
        const std::uint8_t lo = kHexValue[static_cast<std::uint8_t>(text[2 * i + 1])];
        if (hi == kNone || lo == kNone) throw CipherError(2883, kHexSource, "Hex input contains an invalid character.");
        out[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return out;
}

std::string EncodeBytes(const Bytes& bytes, std::int32_t code) {
    if (bytes.empty()) return {};
    switch (code) {
    case EncodingText:
        return BytesToText(bytes);
    case EncodingHex: {
        std::string out(2 * bytes.size(), '0');
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            out[2 * i] = kHexDigits[bytes[i] >> 4];
            out[2 * i + 1] = kHexDigits[bytes[i] & 15];
        }
        return out;
    }
    case EncodingBase64:
        return Base64EncodingB(bytes);
    default:
        throw CipherError(2880, "clsRndCrypt.EncodeBytes", "Unknown output encoding type.");
    }
}

Bytes DecodeBytes(std::string_view text, std::int32_t code, bool lenient) {
    switch (code) {
    case EncodingText:
        return TextToBytes(text);
    case EncodingHex:
        return HexDecodingB(text, lenient);
    case EncodingBase64:
        return Base64DecodingB(text, lenient);
    default:
        throw CipherError(2881, "clsRndCrypt.DecodeBytes", "Unknown input encoding type.");
    }
}

std::int32_t ByteCount(const Bytes& bytes) noexcept { return static_cast<std::int32_t>(bytes.size()); }

bool ConstantTimeEqual(ByteView a, ByteView b) noexcept {
    if (a.size() != b.size() || a.empty()) return false; // lengths are not secret
    std::uint8_t d = 0;
    for (std::size_t i = 0; i < a.size(); ++i) d |= static_cast<std::uint8_t>(a[i] ^ b[i]);
    return d == 0;
}

void WipeBlock16(Block16& block) noexcept { SecureZero(block.data(), block.size()); }

void WipeBytes(Bytes& bytes) noexcept {
    SecureZero(bytes.data(), bytes.size());
    Bytes().swap(bytes);
}

} // namespace vx
