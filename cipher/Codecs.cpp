#include "cipher/Codecs.h"

#include <array>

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

Bytes Base64DecodingB(std::string_view StrToDecode, bool RemoveInvalidChars) {
    if (StrToDecode.empty()) return {};
    // Compact the retained characters (alphabet and "=") into a copy; the copy is wiped on every path.
    Bytes kept(StrToDecode.size());
    std::size_t k = 0;
    for (const char ch : StrToDecode) {
        const auto c = static_cast<std::uint8_t>(ch);
        kept[k] = c;
        if (kB64Value[c] != kNone || c == kPad) {
            ++k;
        } else if (!RemoveInvalidChars) {
            WipeBytes(kept);
            throw CipherError(2885, kBase64Source, "Invalid Base64 character.");
        }
    }
    if (k == 0 || k % 4 != 0) {
        WipeBytes(kept);
        throw CipherError(2884, kBase64Source, "Invalid Base64 length.");
    }
    // Only the last two retained characters shorten the result; a "=" elsewhere adds its bits.
    std::size_t length = 3 * (k / 4);
    if (kept[k - 1] == kPad) {
        --length;
        if (kept[k - 2] == kPad) --length;
    }
    Bytes out(length);
    const std::size_t fullGroups = length / 3;
    const std::uint8_t* c = kept.data();
    std::uint8_t* o = out.data();
    auto group = [](const std::uint8_t* g) {
        std::uint32_t v = (std::uint32_t{kB64Value[g[0]]} << 18) | (std::uint32_t{kB64Value[g[1]]} << 12);
        if (g[2] != kPad) v |= std::uint32_t{kB64Value[g[2]]} << 6;
        if (g[3] != kPad) v |= kB64Value[g[3]];
        return v;
    };
    for (std::size_t g = 0; g < fullGroups; ++g, c += 4, o += 3) {
        const std::uint32_t v = group(c);
        o[0] = static_cast<std::uint8_t>(v >> 16);
        o[1] = static_cast<std::uint8_t>(v >> 8);
        o[2] = static_cast<std::uint8_t>(v);
    }
    if (const std::size_t rest = length - 3 * fullGroups; rest > 0) {
        const std::uint32_t v = group(c);
        o[0] = static_cast<std::uint8_t>(v >> 16);
        if (rest > 1) o[1] = static_cast<std::uint8_t>(v >> 8);
    }
    WipeBytes(kept);
    return out;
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

bool ConstantTimeEqual(const Bytes& a, const Bytes& b) noexcept {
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
