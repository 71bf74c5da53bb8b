/*
 * Tests R6Modes, which does AES-256 CBC with PKCS#7 padding and CMAC over white-box table sets. It
 * is checked against the published NIST vectors, and the tests cover its padding, length and IV
 * checks, the GF(2^128) doubling behind the CMAC subkeys, and how table sets that fail to load
 * turn into errors. Most tests use a fixture whose R6Modes runs over the three sets that
 * test::KeyTableSets makes for the NIST key. CmacReady reports false until the first tag is
 * computed, and false again after ClearSubkeys. ExpectError runs a call and compares the number,
 * source and, if one is given, the description of the RunTimeError it throws.
 */
#include "cipher/R6Modes.h"

#include <gtest/gtest.h>

#include "WB6TestSets.h"
#include "cipher/Codecs.h"

namespace vx {
namespace {

using test::HexBytes;

// NIST SP 800-38A F.2.5 / F.2.6 and SP 800-38B D.3 use this key and these four blocks.
const char* const kKey = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
const char* const kIv = "000102030405060708090a0b0c0d0e0f";
const char* const kPlain = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                           "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
const char* const kCbcCipher = "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
                               "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b";

// The number is compared exactly as passed, so callers add kUserErrorBase themselves, or pass a
// bare 5 for the IV checks. An empty description skips the description check. An exception of
// another type is not caught, so it still fails the test.
void ExpectError(const std::function<void()>& call, std::int64_t number, const std::string& source,
                 const std::string& description = {}) {
    try {
        call();
        ADD_FAILURE() << "no error, expected " << number;
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.Number(), number);
        EXPECT_EQ(e.Source(), source);
        if (!description.empty()) {
            EXPECT_EQ(e.Description(), description);
        }
    }
}

// Gives bytes that count up from 0x30, so every plaintext is distinct and easy to read; for
// example, Prefix(3) is 30 31 32.
Bytes Prefix(std::size_t n) {
    Bytes bytes(n);
    for (std::size_t k = 0; k < n; ++k) bytes[k] = static_cast<std::uint8_t>(0x30 + k);
    return bytes;
}

class R6ModesTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so sets must stay above modes, whose constructor
    // takes its three sets.
    test::KeyTableSets sets{kKey};
    R6Modes modes{sets.enc, sets.dec, sets.mac};
    const Bytes iv = HexBytes(kIv);

    // The ciphertext block whose CBC decryption under iv is the given plaintext block.
    Bytes CipherOf(const Bytes& plainBlock) {
        // CBC decrypts a single block as D(C) xor IV, so enciphering plain xor iv gives a block
        // that decrypts to plain. This lets a test supply any last block, including badly padded
        // ones that R6CbcEncrypt would never produce.
        Block16 in{};
        for (std::size_t k = 0; k < in.size(); ++k) in[k] = plainBlock[k] ^ iv[k];
        Block16 out{};
        sets.enc.Block(in, out);
        return Bytes(out.begin(), out.end());
    }
};

TEST_F(R6ModesTest, CbcMatchesSp80038a) {
    const Bytes cipher = modes.R6CbcEncrypt(HexBytes(kPlain), iv);
    // Sixty-four bytes is a whole number of blocks, so PKCS#7 appends a full block of sixteen 0x10
    // bytes: 64 + 16 = 80.
    ASSERT_EQ(cipher.size(), 80u); // the four blocks and a whole padding block
    EXPECT_EQ(Bytes(cipher.begin(), cipher.begin() + 64), HexBytes(kCbcCipher));

    // Decryption: the NIST ciphertext followed by our padding block gives the NIST plaintext.
    Bytes padded = HexBytes(kCbcCipher);
    // The NIST ciphertext has no padding and would fail the padding check on its own. Our fifth
    // block chains from the same fourth block, so it fits after it unchanged.
    padded.insert(padded.end(), cipher.begin() + 64, cipher.end());
    EXPECT_EQ(modes.R6CbcDecrypt(padded, iv), HexBytes(kPlain));
}

TEST_F(R6ModesTest, PadsEveryNonEmptyPlaintextAndStripsThePadding) {
    // An empty plaintext gives an empty ciphertext, with no padding block; every other length is
    // padded.
    EXPECT_TRUE(modes.R6CbcEncrypt({}, iv).empty());
    const struct {
        std::size_t plain;
        std::size_t cipher;
    } lengths[] = {{1, 16}, {15, 16}, {16, 32}, {17, 32}, {31, 32}, {32, 48}, {64, 80}};
    for (const auto& c : lengths) {
        const Bytes plain = Prefix(c.plain);
        const Bytes cipher = modes.R6CbcEncrypt(plain, iv);
        EXPECT_EQ(cipher.size(), c.cipher) << c.plain;
        EXPECT_EQ(modes.R6CbcDecrypt(cipher, iv), plain) << c.plain;
    }
    // Sixteen plaintext bytes end in a whole block of sixteen bytes 10 hex.
    EXPECT_EQ(modes.R6CbcDecrypt(CipherOf(Bytes(16, 0x10)), iv), Bytes());
}

TEST_F(R6ModesTest, AnotherIvChangesOnlyTheFirstBlock) {
    const Bytes plain = Prefix(40);
    Bytes otherIv = iv;
    // Only the first block is XORed with the IV when decrypting. Later blocks chain from
    // ciphertext, so only byte 3 of the result changes, and the padding in the third block still
    // strips.
    otherIv[3] ^= 0x5A;
    const Bytes back = modes.R6CbcDecrypt(modes.R6CbcEncrypt(plain, iv), otherIv);
    Bytes expected = plain;
    expected[3] ^= 0x5A;
    EXPECT_EQ(back, expected);
}

TEST_F(R6ModesTest, RefusesBadCiphertexts) {
    const std::string source = "clsRndCrypt.R6CbcDecrypt";
    // Each of these lengths is refused with 2840 before any padding is examined, so the 0x10
    // filler never matters.
    for (std::size_t n : {0, 15, 17, 31}) {
        ExpectError([&] { modes.R6CbcDecrypt(Bytes(n, 0x10), iv); }, kUserErrorBase + 2840, source,
                    "Ciphertext is not a non-empty multiple of 16 bytes.");
    }
    const char* const badLastBlocks[] = {
        "00112233445566778899aabbccddee00", // pad byte 0
        "00112233445566778899aabbccddee11", // pad byte above 16
        "00112233445566778899aabbcc030302", // 03 03 02
        "00112233445566778899aabbccdd0102", // 01 before a pad byte 02
    };
    // Each bad block is passed through CipherOf, so R6CbcDecrypt sees exactly that last plaintext
    // block.
    for (const char* last : badLastBlocks) {
        ExpectError([&] { modes.R6CbcDecrypt(CipherOf(HexBytes(last)), iv); }, kUserErrorBase + 2841, source,
                    "Invalid PKCS#7 padding.");
    }
}

TEST_F(R6ModesTest, RefusesAnIvOfAnotherLength) {
    for (std::size_t n : {0, 15, 17}) {
        // Both directions check the IV length and raise error 5 without a user-error offset. The
        // decrypt call gets a valid 16-byte ciphertext, so only the IV can be at fault.
        ExpectError([&] { modes.R6CbcEncrypt(Prefix(5), Bytes(n)); }, 5, "clsRndCrypt.R6CbcEncrypt");
        ExpectError([&] { modes.R6CbcDecrypt(Bytes(16), Bytes(n)); }, 5, "clsRndCrypt.R6CbcDecrypt");
    }
}

// NIST SP 800-38B D.3: AES-256 examples of 16, 40 and 64 bytes (the empty message is refused here).
TEST_F(R6ModesTest, CmacMatchesSp80038b) {
    const struct {
        std::size_t length;
        const char* tag;
    } cases[] = {
        {16, "28a7023f452e8f82bd4bf28d8c37c35c"},
        {40, "aaf3d8f1de5640c232f5b169b9c911e6"},
        {64, "e1992190549f6ed5696a2c056c315410"},
    };
    EXPECT_FALSE(modes.CmacReady());
    const Bytes message = HexBytes(kPlain);
    // The lengths 16 and 64 end on a whole block, which uses subkey K1; 40 ends on a partial
    // block, which is padded and uses K2. Together they cover both branches of CMAC.
    for (const auto& c : cases)
        EXPECT_EQ(modes.R6Cmac(Bytes(message.begin(), message.begin() + static_cast<std::ptrdiff_t>(c.length))),
                  HexBytes(c.tag))
            << c.length;
    EXPECT_TRUE(modes.CmacReady());

    // After the subkeys are cleared, the next tag derives them again and gives the same result.
    modes.ClearSubkeys();
    EXPECT_FALSE(modes.CmacReady());
    EXPECT_EQ(modes.R6Cmac(Bytes(message.begin(), message.begin() + 40)), HexBytes("aaf3d8f1de5640c232f5b169b9c911e6"));
}

TEST_F(R6ModesTest, CmacRefusesTheEmptyMessage) {
    // R6Cmac refuses an empty message with 2850, even though CMAC itself defines a tag for one.
    ExpectError([&] { modes.R6Cmac({}); }, kUserErrorBase + 2850, "clsRndCrypt.R6Cmac",
                "Cannot authenticate an empty byte array.");
}

// SP 800-38B D.3: L = CIPH(0), K1 = double(L), K2 = double(K1); and the carry out of byte 0.
TEST(R6CmacDouble, DoublesInGf2To128) {
    // Doubling shifts the 16 bytes left by one bit, treating byte 0 as most significant. If the
    // top bit of byte 0 was set, 0x87 is XORed into byte 15. The 0x80 case checks the carry from
    // byte 15 into byte 14.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"e568f68194cf76d6174d4cc04310a854", "cad1ed03299eedac2e9a99808621502f"},
        {"cad1ed03299eedac2e9a99808621502f", "95a3da06533ddb585d3533010c42a0d9"},
        {"00000000000000000000000000000001", "00000000000000000000000000000002"},
        {"00000000000000000000000000000080", "00000000000000000000000000000100"},
        {"80000000000000000000000000000000", "00000000000000000000000000000087"},
    };
    for (const auto& c : cases) {
        Block16 out{};
        // R6CmacDouble is static, so no table sets are needed.
        R6Modes::R6CmacDouble(test::HexBlock(c.in), out);
        EXPECT_EQ(out, test::HexBlock(c.out)) << c.in;
    }
}

// A set that fails to load surfaces with the number and description of the load error and the
// source of the operation that was running.
TEST(R6ModesErrors, RaiseLoadErrorsUnderTheirOwnSource) {
    test::KeyTableSets good(kKey);
    // "AAAA" is valid Base64 but not table data, so loading fails with 2820. The line break in
    // badText fails earlier, in Base64 decoding, with 2811.
    WB6TableSet corrupt(std::string(kWB6EncTag), WB6Direction::Encrypt, "modWB6DataEnc.EnsureReady",
                        [] { return std::string("AAAA"); });
    WB6TableSet badText(std::string(kWB6MacTag), WB6Direction::Encrypt, "modWB6Mac.EnsureReady",
                        [] { return std::string("AA\nA"); });
    const Bytes iv(16);
    {
        R6Modes modes(corrupt, corrupt, corrupt);
        // Each error keeps the number and description of the load failure, but takes its source
        // from the R6Modes operation, not from the set's EnsureReady name.
        ExpectError([&] { modes.R6CbcEncrypt(Prefix(3), iv); }, kUserErrorBase + 2820, "clsRndCrypt.R6CbcEncrypt",
                    "Generated white-box table data is corrupt or from the wrong build.");
        ExpectError([&] { modes.R6CbcDecrypt(Bytes(32), iv); }, kUserErrorBase + 2820, "clsRndCrypt.R6CbcDecrypt",
                    "Generated white-box table data is corrupt or from the wrong build.");
        ExpectError([&] { modes.R6Cmac(Prefix(3)); }, kUserErrorBase + 2820, "clsRndCrypt.R6Cmac",
                    "Generated white-box table data is corrupt or from the wrong build.");
        // A failed subkey derivation leaves CmacReady false.
        EXPECT_FALSE(modes.CmacReady());
    }
    // The sets load independently: the MAC set fails while CBC over the good sets still
    // round-trips.
    R6Modes modes(good.enc, good.dec, badText);
    ExpectError([&] { modes.R6Cmac(Prefix(3)); }, kUserErrorBase + 2811, "clsRndCrypt.R6Cmac",
                "Generated table Base64 contains an invalid character.");
    // The subkeys come before the message is looked at: even the empty message meets the load error.
    ExpectError([&] { modes.R6Cmac({}); }, kUserErrorBase + 2811, "clsRndCrypt.R6Cmac");
    EXPECT_EQ(modes.R6CbcDecrypt(modes.R6CbcEncrypt(Prefix(20), iv), iv), Prefix(20));
}

TEST(R6ModesBuild, RoundTripsOverTheSetsOfThisBuild) {
    // Without arguments R6Modes runs over this build's sets, which have no published vector. The
    // test therefore checks a round trip, a 16-byte tag, and that a second object computes the
    // same tag from its own subkeys.
    R6Modes modes;
    const Bytes iv = HexBytes(kIv);
    const Bytes plain = TextToBytes("Zapper 30000=180,");
    EXPECT_EQ(modes.R6CbcDecrypt(modes.R6CbcEncrypt(plain, iv), iv), plain);
    const Bytes tag = modes.R6Cmac(plain);
    EXPECT_EQ(tag.size(), 16u);
    EXPECT_EQ(R6Modes().R6Cmac(plain), tag);
}

} // namespace
} // namespace vx
