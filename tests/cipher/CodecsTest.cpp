#include "cipher/Codecs.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/ErrorCapture.h"

namespace vx {
namespace {

using test::CaptureError;

Bytes B(std::string_view text) { return TextToBytes(text); }

struct ErrorText {
    int n;
    const char* source;
    const char* description;
};
constexpr ErrorText kOddHex{2882, "clsRndCrypt.HexDecodingB", "Hex input has an odd number of digits."};
constexpr ErrorText kBadHex{2883, "clsRndCrypt.HexDecodingB", "Hex input contains an invalid character."};
constexpr ErrorText kBadLength{2884, "clsRndCrypt.Base64DecodingB", "Invalid Base64 length."};
constexpr ErrorText kBadChar{2885, "clsRndCrypt.Base64DecodingB", "Invalid Base64 character."};
constexpr ErrorText kUnknownOut{2880, "clsRndCrypt.EncodeBytes", "Unknown output encoding type."};
constexpr ErrorText kUnknownIn{2881, "clsRndCrypt.DecodeBytes", "Unknown input encoding type."};

template <typename F>
void ExpectError(F&& f, const ErrorText& want, const std::string& context) {
    const auto e = CaptureError(std::forward<F>(f));
    ASSERT_TRUE(e.has_value()) << context;
    EXPECT_EQ(e->Number(), 0x80040000LL + want.n) << context;
    EXPECT_EQ(e->Source(), want.source) << context;
    EXPECT_EQ(e->Description(), want.description) << context;
}

// RFC 4648, section 10.
struct RfcVector {
    const char* plain;
    const char* base64;
    const char* base16;
};
constexpr RfcVector kRfc4648[] = {
    {"", "", ""},
    {"f", "Zg==", "66"},
    {"fo", "Zm8=", "666F"},
    {"foo", "Zm9v", "666F6F"},
    {"foob", "Zm9vYg==", "666F6F62"},
    {"fooba", "Zm9vYmE=", "666F6F6261"},
    {"foobar", "Zm9vYmFy", "666F6F626172"},
};

TEST(Codecs, Rfc4648VectorsThroughEveryCodec) {
    for (const auto& v : kRfc4648) {
        const Bytes plain = B(v.plain);
        EXPECT_EQ(Base64EncodingB(plain), v.base64) << v.plain;
        EXPECT_EQ(EncodeBytes(plain, EncodingBase64), v.base64) << v.plain;
        EXPECT_EQ(EncodeBytes(plain, EncodingHex), v.base16) << v.plain;
        for (const bool lenient : {false, true}) {
            EXPECT_EQ(Base64DecodingB(v.base64, lenient), plain) << v.base64 << " lenient=" << lenient;
            EXPECT_EQ(DecodeBytes(v.base64, EncodingBase64, lenient), plain) << v.base64;
            EXPECT_EQ(HexDecodingB(v.base16, lenient), plain) << v.base16 << " lenient=" << lenient;
        }
    }
}

TEST(Codecs, Base64DecodersOnIrregularTexts) {
    struct Case {
        const char* text;
        bool lenient;
        Bytes bytes;               // when no error is expected
        const ErrorText* error;    // else
    };
    const Case cases[] = {
        {"Zm9v\r\nYmFy", false, {}, &kBadChar},
        {"Zm9v\r\nYmFy", true, B("foobar"), nullptr},
        {" Zm9v YmFy\t", true, B("foobar"), nullptr},
        {"!!!!", true, {}, &kBadLength},
        {"!!!!", false, {}, &kBadChar},
        {"Zm9", true, {}, &kBadLength},
        {"Zm9", false, {}, &kBadLength},
        {"Zm9vY", false, {}, &kBadLength},
        {"Zm9v!", false, {}, &kBadChar},
        // The inner "=" pair adds zero bits; only the last two characters shorten the result.
        {"Zg==Zg==", false, {0x66, 0x00, 0x00, 0x66}, nullptr},
        {"Zg==Zg==", true, {0x66, 0x00, 0x00, 0x66}, nullptr},
        // Bytes above 7F are outside the alphabet too.
        {"Zm9v\xE9YmFy", true, B("foobar"), nullptr},
        {"Zm9v\xE9YmFy", false, {}, &kBadChar},
        // A "=" in the first place of a group takes part with its table value 255.
        {"=AAA", false, {0xFC, 0x00, 0x00}, nullptr},
        {"A=AA", false, {0x0F, 0xF0, 0x00}, nullptr},
        // Noise inside the padding: the two "=" are still the last two retained characters.
        {"Zg=\r\n=", true, B("f"), nullptr},
        {"Zm9v=\r\n", true, {}, &kBadLength},
        // A "=" before a last character that is not "=" shortens nothing (and adds nothing).
        {"Zm=v", false, {0x66, 0x60, 0x2F}, nullptr},
        {"", false, {}, nullptr},
        {"", true, {}, nullptr},
    };
    for (const auto& c : cases) {
        const std::string context = std::string(c.text) + " lenient=" + (c.lenient ? "1" : "0");
        if (c.error) {
            ExpectError([&] { Base64DecodingB(c.text, c.lenient); }, *c.error, context);
        } else {
            EXPECT_EQ(Base64DecodingB(c.text, c.lenient), c.bytes) << context;
        }
    }
}

TEST(Codecs, Base64RoundTripsEveryLengthAndSkipsNoiseLeniently) {
    std::mt19937 rng(4648);
    for (std::size_t n = 0; n < 200; ++n) {
        Bytes plain(n);
        for (auto& b : plain) b = static_cast<std::uint8_t>(rng());
        const std::string text = Base64EncodingB(plain);
        ASSERT_EQ(text.size(), 4 * ((n + 2) / 3));
        ASSERT_EQ(Base64DecodingB(text, false), plain) << n;
        std::string noisy;
        for (const char c : text) {
            noisy += c;
            if (rng() % 5 == 0) noisy += "\r\n \x80\t"[rng() % 5];
        }
        ASSERT_EQ(Base64DecodingB(noisy, true), plain) << noisy;
    }
}

// One character outside the alphabet anywhere in a long text: skipped leniently, refused strictly,
// wherever it falls in the runs that are decoded many characters at a time.
TEST(Codecs, Base64FindsAStrayCharacterAnywhere) {
    Bytes plain(120);
    for (std::size_t k = 0; k < plain.size(); ++k) plain[k] = static_cast<std::uint8_t>(k * 37 + 11);
    const std::string text = Base64EncodingB(plain);
    for (std::size_t at = 0; at <= text.size(); ++at)
        for (const char stray : {'\n', '\x80', '-'}) {
            const std::string noisy = text.substr(0, at) + stray + text.substr(at);
            const std::string context = std::to_string(at) + " " + std::to_string(stray);
            ASSERT_EQ(Base64DecodingB(noisy, true), plain) << context;
            ExpectError([&] { Base64DecodingB(noisy, false); }, kBadChar, context);
        }
}

// Long runs of alphabet characters are decoded many at a time. Padding before such a run, and
// padding, alphabet characters and blanks after it, give the bytes that the one-by-one decoding
// gives, which a blank after every character forces.
TEST(Codecs, Base64PaddingAroundLongRunsDecodesAsOneByOne) {
    Bytes plain(48);
    for (std::size_t k = 0; k < plain.size(); ++k) plain[k] = static_cast<std::uint8_t>(k * 53 + 7);
    const std::string run = Base64EncodingB(plain); // 64 characters, no padding
    const std::string blanks(12, ' ');
    const auto cat = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const Bytes f0{0x66, 0x00, 0x00}; // "Zg==" inside a text: its padding adds zero bits
    const struct {
        std::string text;
        Bytes bytes;
    } cases[] = {
        {"Zg==" + run + blanks, cat({f0, plain})},
        {"Zm8=" + run + "\r\n" + blanks, cat({B("fo"), Bytes{0x00}, plain})},
        {"Zg== \t" + run + run + blanks, cat({f0, plain, plain})},
        {run + "Zg==QUJD" + blanks, cat({plain, f0, B("ABC")})},
        {"Zg==" + run + "Zg==" + blanks, cat({f0, plain, B("f")})},
        {run + "Zg" + blanks + "==", cat({plain, B("f")})},
    };
    for (const auto& c : cases) {
        std::string oneByOne;
        for (const char ch : c.text) oneByOne += std::string{ch, ' '};
        EXPECT_EQ(Base64DecodingB(c.text, true), c.bytes) << c.text;
        EXPECT_EQ(Base64DecodingB(oneByOne, true), c.bytes) << oneByOne;
    }
}

TEST(Codecs, HexDecoding) {
    struct Case {
        std::string text;
        bool lenient;
        Bytes bytes;
        const ErrorText* error;
    };
    const Case cases[] = {
        {"00abFF", false, {0x00, 0xAB, 0xFF}, nullptr},
        {"ABC", false, {}, &kOddHex},
        {"ABC", true, {}, &kOddHex},
        {"0G", false, {}, &kBadHex},
        {"0G", true, {}, &kOddHex},
        {"1F-2E", true, {0x1F, 0x2E}, nullptr},
        {"1F-2E", false, {}, &kOddHex},
        {"1F-22E", false, {}, &kBadHex},
        {"xylophonist?", true, {}, nullptr},
        {"", false, {}, nullptr},
        // The lenient pass reads the low byte of each character's Unicode code: U+2030 (89 in the
        // code page) counts as "0", U+2039 (8B) as "9" and U+0161 (9A) as "a"; U+00B0 (B0) drops.
        {"\x89\x8B\xB0\x9A\x9A", true, {0x09, 0xAA}, nullptr},
        {"\x89\x8B", false, {}, &kBadHex},
    };
    for (const auto& c : cases) {
        const std::string context = c.text + " lenient=" + (c.lenient ? "1" : "0");
        if (c.error) {
            ExpectError([&] { DecodeBytes(c.text, EncodingHex, c.lenient); }, *c.error, context);
        } else {
            EXPECT_EQ(DecodeBytes(c.text, EncodingHex, c.lenient), c.bytes) << context;
        }
    }
}

TEST(Codecs, DispatchByEncodingCode) {
    const Bytes bytes{0x00, 0xAB, 0xFF};
    EXPECT_EQ(EncodeBytes(bytes, EncodingHex), "00ABFF");
    EXPECT_EQ(EncodeBytes(B("caf\xE9"), EncodingText), "caf\xE9");
    EXPECT_EQ(DecodeBytes("caf\xE9", EncodingText, false), B("caf\xE9"));
    EXPECT_EQ(DecodeBytes("", EncodingText, false), Bytes{});

    // An empty sequence is the empty text whatever the code; a non-empty one needs a known code.
    for (const std::int32_t code : {0, 1, 2, 3, 4, 99, -1}) EXPECT_EQ(EncodeBytes({}, code), "") << code;
    for (const std::int32_t code : {0, 4, 99, -1}) {
        ExpectError([&] { EncodeBytes(bytes, code); }, kUnknownOut, std::to_string(code));
        ExpectError([&] { DecodeBytes("", code, true); }, kUnknownIn, std::to_string(code));
        ExpectError([&] { DecodeBytes("Zg==", code, false); }, kUnknownIn, std::to_string(code));
    }
}

TEST(Codecs, ConstantTimeEqualNeedsEqualNonEmptySequences) {
    struct Case {
        Bytes a, b;
        bool equal;
    };
    const Case cases[] = {
        {{}, {}, false},
        {{1, 2}, {1, 2, 3}, false},
        {{1, 2, 3}, {1, 2, 3}, true},
        {{1, 2, 3}, {1, 2, 2}, false},
        {{0x80, 2, 3}, {0x00, 2, 3}, false},
        {{0}, {0}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(ConstantTimeEqual(c.a, c.b), c.equal);
}

TEST(Codecs, WipesLeaveZerosOrNothing) {
    Bytes none;
    EXPECT_EQ(ByteCount(none), 0);
    WipeBytes(none);
    EXPECT_EQ(ByteCount(none), 0);

    Bytes secret = B("secret");
    EXPECT_EQ(ByteCount(secret), 6);
    WipeBytes(secret);
    EXPECT_TRUE(secret.empty());
    EXPECT_EQ(secret.capacity(), 0u); // storage released, not merely cleared

    Block16 block;
    block.fill(0xA5);
    WipeBlock16(block);
    EXPECT_EQ(block, Block16{});
}

} // namespace
} // namespace vx
