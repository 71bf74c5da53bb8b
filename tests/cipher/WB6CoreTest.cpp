/*
 * Tests the white-box core's helpers: CRC-32 over a byte range, the strict Base64 decoder for
 * generated table text, reading signed little-endian 32-bit words, and wiping byte buffers.
 * Decoder errors are checked by their number above kUserErrorBase, their source and their
 * description. Reads outside the buffer throw std::out_of_range.
 */
#include "cipher/WB6Core.h"

#include <gtest/gtest.h>

#include "cipher/Codecs.h"

namespace vx {
namespace {

// Unlike the R6Modes test's helper, this one adds kUserErrorBase itself and always compares the
// description.
void ExpectError(const std::function<void()>& call, int n, const std::string& source,
                 const std::string& description) {
    try {
        call();
        ADD_FAILURE() << "no error, expected " << n;
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.Number(), kUserErrorBase + n);
        EXPECT_EQ(e.Source(), source);
        EXPECT_EQ(e.Description(), description);
    }
}

TEST(WB6Crc32, MatchesTheCheckValues) {
    struct Case {
        std::string text;
        std::uint32_t crc;
    };
    const Case cases[] = {
        {"123456789", 0xCBF43926u}, // the check value of CRC-32/ISO-HDLC
        {"", 0u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    // The arguments are bytes, offset and length; an empty range gives 0.
    for (const Case& c : cases) EXPECT_EQ(WB6_Crc32(TextToBytes(c.text), 0, c.text.size()), c.crc) << c.text;
}

TEST(WB6Crc32, CoversOnlyTheGivenRange) {
    const Bytes bytes = TextToBytes("xx123456789yyy");
    // Offset 2 and length 9 cover exactly the digits inside the x and y filler.
    EXPECT_EQ(WB6_Crc32(bytes, 2, 9), 0xCBF43926u);
    // Longer ranges, whole and from an odd offset (expected values from zlib's crc32).
    Bytes longer(1000);
    // k * 7 is cut to one byte, so the values wrap every few dozen bytes.
    for (std::size_t k = 0; k < longer.size(); ++k) longer[k] = static_cast<std::uint8_t>(k * 7);
    EXPECT_EQ(WB6_Crc32(longer, 0, 1000), 0x114AD5FFu);
    EXPECT_EQ(WB6_Crc32(longer, 3, 990), 0x2F0F8EC7u);
    // The range 6 + 9 = 15 runs past the 14 bytes.
    EXPECT_THROW(WB6_Crc32(bytes, 6, 9), std::out_of_range);
}

TEST(WB6Base64Decode, DecodesTheRfc4648Vectors) {
    struct Case {
        std::string text;
        std::string bytes;
    };
    const Case cases[] = {
        {"", ""},           {"Zg==", "f"},         {"Zm8=", "fo"},         {"Zm9v", "foo"},
        {"Zm9vYg==", "foob"}, {"Zm9vYmE=", "fooba"}, {"Zm9vYmFy", "foobar"}, {"+/+/", "\xFB\xFF\xBF"},
    };
    for (const Case& c : cases) EXPECT_EQ(WB6_Base64Decode(c.text), TextToBytes(c.bytes)) << c.text;
}

TEST(WB6Base64Decode, IsStrict) {
    const std::string source = "modWB6Core.WB6_Base64Decode";
    const std::string badLength = "Generated table Base64 length is invalid.";
    const std::string badCharacter = "Generated table Base64 contains an invalid character.";
    struct Case {
        std::string text;
        int error;
    };
    // The length is checked before the characters, and nothing is skipped. For example, "Zm9v\r\n"
    // has 6 characters and fails on length, "Zm9v\r\nYg" has 8 and fails on the CR, and "Zm 9" has
    // 4 and fails on the blank.
    const Case cases[] = {
        {"Zg=", 2810},     {"Zm9vY", 2810},     {"Zm9v\r\n", 2810}, {"Zm9v\r\nYg", 2811},
        {"Zm9vYmF-", 2811}, {"Zm 9", 2811},      {"Zm9\x80", 2811},  {"Zm9vYmFy Zg=", 2811},
    };
    for (const Case& c : cases)
        ExpectError([&] { WB6_Base64Decode(c.text); }, c.error, source, c.error == 2810 ? badLength : badCharacter);
}

TEST(WB6ReadInt32LE, ReadsSignedLittleEndianWords) {
    const Bytes bytes = {0x99, 0x00, 0x50, 0x03, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    // Bytes 1 to 4 are 00 50 03 00, read low byte first as 0x00035000 = 217088.
    EXPECT_EQ(WB6_ReadInt32LE(bytes, 1), 217088);
    // FF FF FF FF is read as signed, giving -1.
    EXPECT_EQ(WB6_ReadInt32LE(bytes, 5), -1);
    // Offset 6 needs bytes 6 to 9, but the buffer has only 9 bytes.
    EXPECT_THROW(WB6_ReadInt32LE(bytes, 6), std::out_of_range);
}

TEST(WB6WipeBytes, LeavesAnEmptySequence) {
    Bytes bytes = {1, 2, 3};
    WB6_WipeBytes(bytes);
    EXPECT_TRUE(bytes.empty());
    // Wiping an already empty sequence is allowed and leaves it empty.
    WB6_WipeBytes(bytes);
    EXPECT_TRUE(bytes.empty());
}

} // namespace
} // namespace vx
