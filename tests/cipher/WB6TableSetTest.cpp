/*
 * Checks that a WB6TableSet behaves as AES-256 ECB for the key whose tables it holds. KeyTableSets
 * generates encryption, decryption and MAC sets in-process, and their outputs are compared with
 * published vectors for single blocks, for runs of many blocks, in place, and on the fast and
 * portable paths. Each set gets its Base64 text from a supplier function and loads it on the first
 * Block call. A blob that fails a check raises error 2820 naming the set's source, leaves the set
 * not Ready, and fails again on every later call. The sets compiled into the build must share one
 * build ID and pass their self tests.
 */
#include "cipher/WB6Core.h"

#include <gtest/gtest.h>

#include "WB6TestSets.h"
#include "cipher/Codecs.h"

namespace vx {
namespace {

using test::HexBlock;
using test::KeyTableSets;

const char* const kFipsKey = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
const char* const kSp80038aKey = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";

// Block writes into a separate output block, so the zero-initialised out holds only what Block
// wrote.
Block16 Through(WB6TableSet& set, const Block16& in) {
    Block16 out{};
    set.Block(in, out);
    return out;
}

// The set loads its text inside Block, so a bad blob surfaces here as a RunTimeError rather than
// at construction.
void ExpectCorrupt(WB6TableSet& set, const std::string& source) {
    try {
        Block16 block{};
        set.Block(block, block);
        ADD_FAILURE() << "the set loaded";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.Number(), kUserErrorBase + 2820);
        EXPECT_EQ(e.Source(), source);
        EXPECT_EQ(e.Description(), "Generated white-box table data is corrupt or from the wrong build.");
    }
    EXPECT_FALSE(set.Ready());
}

// FIPS-197 appendix C.3 and the AES-256 ECB vectors of NIST SP 800-38A F.1.5 / F.1.6.
TEST(WB6TableSet, IsAes256OfTheGeneratedKey) {
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Case cases[] = {
        {kFipsKey, "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
        {kSp80038aKey, "6bc1bee22e409f96e93d7e117393172a", "f3eed1bdb5d2a03c064b5a7e3db181f8"},
        {kSp80038aKey, "ae2d8a571e03ac9c9eb76fac45af8e51", "591ccb10d410ed26dc5ba74a31362870"},
        {kSp80038aKey, "30c81c46a35ce411e5fbc1191a0a52ef", "b6ed21b99ca6f4f9f153e7b1beafed1d"},
        {kSp80038aKey, "f69f2445df4f9b17ad2b417be66c3710", "23304b7a39f9f3ff067d8d8f9e24ecc7"},
    };
    for (const Case& c : cases) {
        KeyTableSets sets(c.key);
        EXPECT_EQ(Through(sets.enc, HexBlock(c.plain)), HexBlock(c.cipher)) << c.plain;
        // The MAC set is built in the encrypt direction, so it must give the same ciphertext as
        // the encryption set.
        EXPECT_EQ(Through(sets.mac, HexBlock(c.plain)), HexBlock(c.cipher)) << c.plain;
        EXPECT_EQ(Through(sets.dec, HexBlock(c.cipher)), HexBlock(c.plain)) << c.cipher;
    }
}

// The four AES-256 ECB blocks of NIST SP 800-38A F.1.5 / F.1.6 over and over, run many at a time:
// every count from none to eleven, so that whole groups of blocks and every rest after them occur,
// and counts around the 256 blocks that the vector path takes a round at a time.
TEST(WB6TableSet, RunsManyBlocksAtOnce) {
    const Bytes plain = test::HexBytes("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                       "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const Bytes cipher = test::HexBytes("f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870"
                                        "b6ed21b99ca6f4f9f153e7b1beafed1d23304b7a39f9f3ff067d8d8f9e24ecc7");
    // Block k of the result is block k % 4 of the input, so a count of 6 gives blocks 0, 1, 2, 3,
    // 0, 1.
    auto repeated = [](const Bytes& four, std::size_t count) {
        Bytes out;
        for (std::size_t k = 0; k < count; ++k) {
            const auto block = four.begin() + static_cast<std::ptrdiff_t>(16 * (k % 4));
            out.insert(out.end(), block, block + 16);
        }
        return out;
    };
    KeyTableSets sets(kSp80038aKey);
    // 255, 256 and 257 sit around one 256-block round of the vector path, and 520 is two whole
    // rounds plus 8 blocks.
    for (std::size_t count : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 255, 256, 257, 520}) {
        const Bytes p = repeated(plain, count);
        const Bytes c = repeated(cipher, count);
        // With a count of 0 the buffer is empty, and Blocks must write nothing.
        Bytes out(16 * count);
        sets.enc.Blocks(p.data(), out.data(), count);
        EXPECT_EQ(out, c) << count;
        sets.dec.Blocks(out.data(), out.data(), count); // in place
        EXPECT_EQ(out, p) << count;
    }
}

// The vector path of the processor (where it has one) and the portable path give the same blocks.
TEST(WB6TableSet, RunsTheSameOnEveryPath) {
    Bytes in(16 * 300);
    // Each byte gets a different value so that swapped or repeated blocks show up. For example, k
    // = 1 gives 131, and k = 256 gives (33536 + 1) mod 256 = 1.
    for (std::size_t k = 0; k < in.size(); ++k) in[k] = static_cast<std::uint8_t>(k * 131 + (k >> 8));
    for (WB6TableSet* set : {&WB6DataEnc(), &WB6DataDec(), &WB6Mac()})
        for (std::size_t count : {1, 7, 8, 9, 256, 300}) {
            // Only count blocks are written. The rest of both buffers stays zero, so comparing the
            // whole buffers also catches writes past the count.
            Bytes fast(in.size()), portable(in.size());
            set->Blocks(in.data(), fast.data(), count);
            set->PortableBlocks(in.data(), portable.data(), count);
            EXPECT_EQ(fast, portable) << count;
        }
}

TEST(WB6TableSet, RunsInPlace) {
    KeyTableSets sets(kFipsKey);
    Block16 block = HexBlock("00112233445566778899aabbccddeeff");
    sets.enc.Block(block, block);
    EXPECT_EQ(block, HexBlock("8ea2b7ca516745bfeafc49904b496089"));
    sets.dec.Block(block, block);
    EXPECT_EQ(block, HexBlock("00112233445566778899aabbccddeeff"));
}

// A blob as the generator writes it, then one field spoiled; the header CRC is not refreshed, so
// a changed payload byte must fail the CRC check.
TEST(WB6TableSet, RefusesCorruptBlobsOnEveryCall) {
    const Bytes good = wb6gen::BuildBlob(wb6gen::SetKind::Decryption, test::HexKey(kFipsKey));
    // A valid blob of the same key, but made for encryption; the decryption set below must refuse
    // it by its tag.
    const Bytes otherSet = wb6gen::BuildBlob(wb6gen::SetKind::Encryption, test::HexKey(kFipsKey));
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;
    };
    const Case cases[] = {
        {"the tag of another set", [&](Bytes& b) { b = otherSet; }},
        {"format byte 5", [](Bytes& b) { b[4] = 5; }},
        {"payload length 217087", [](Bytes& b) { b[24] = 0xFF; b[25] = 0x4F; }},
        {"one payload byte changed", [](Bytes& b) { b[100000] ^= 1; }},
        {"one final-table byte changed", [](Bytes& b) { b.back() ^= 0x80; }},
        {"the CRC changed", [](Bytes& b) { b[28] ^= 1; }},
        {"one byte longer", [](Bytes& b) { b.push_back(0); }},
        {"one byte shorter", [](Bytes& b) { b.pop_back(); }},
        {"nothing at all", [](Bytes& b) { b.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes blob = good;
        c.spoil(blob);
        const std::string text = Base64EncodingB(blob);
        // Every case loads as the decryption set with the decryption tag, so only the spoiled
        // field can cause the refusal.
        WB6TableSet set(std::string(kWB6DecTag), WB6Direction::Decrypt, "modWB6DataDec.EnsureReady",
                        [&] { return text; });
        ExpectCorrupt(set, "modWB6DataDec.EnsureReady");
        // A second call must raise the same error, so a failed load must not leave the set
        // half-loaded or marked ready.
        ExpectCorrupt(set, "modWB6DataDec.EnsureReady");
    }
}

TEST(WB6TableSet, IgnoresTheReservedHeaderBytes) {
    Bytes blob = wb6gen::BuildBlob(wb6gen::SetKind::Encryption, test::HexKey(kFipsKey));
    // Header bytes 5 through 23 get varying values. The set still loads and encrypts correctly, so
    // these bytes take part in none of its checks.
    for (std::size_t k = 5; k < 24; ++k) blob[k] = static_cast<std::uint8_t>(0xA5 ^ k);
    const std::string text = Base64EncodingB(blob);
    WB6TableSet set(std::string(kWB6EncTag), WB6Direction::Encrypt, "modWB6DataEnc.EnsureReady", [&] { return text; });
    EXPECT_EQ(Through(set, HexBlock("00112233445566778899aabbccddeeff")), HexBlock("8ea2b7ca516745bfeafc49904b496089"));
    EXPECT_TRUE(set.Ready());
}

TEST(WB6TableSet, PassesTextErrorsOnUnchanged) {
    KeyTableSets sets(kFipsKey);
    struct Case {
        std::string text;
        int error;
    };
    const Case cases[] = {
        {sets.macText + "A", 2810},
        {sets.macText.substr(0, 1000) + "\r\n" + sets.macText.substr(1002), 2811},
    };
    for (const Case& c : cases) {
        WB6TableSet set(std::string(kWB6MacTag), WB6Direction::Encrypt, "modWB6Mac.EnsureReady", [&] { return c.text; });
        for (int call = 0; call < 2; ++call) {
            try {
                Block16 block{};
                set.Block(block, block);
                ADD_FAILURE() << "the set loaded";
            } catch (const RunTimeError& e) {
                EXPECT_EQ(e.Number(), kUserErrorBase + c.error);
                EXPECT_EQ(e.Source(), "modWB6Core.WB6_Base64Decode");
            }
        }
    }
}

TEST(WB6SelfTest, ComparesAllSixteenBytes) {
    KeyTableSets sets(kFipsKey);
    // Uppercase hex is accepted. The next two cases change only the last byte (89 to 88) or only
    // the first (8E to 9E), so every byte must be compared.
    EXPECT_TRUE(WB6SelfTest(sets.enc, "00112233445566778899AABBCCDDEEFF", "8E2818FEDB7C0291CF201039CC505E11"));
    EXPECT_FALSE(WB6SelfTest(sets.enc, "00112233445566778899AABBCCDDEEFF", "8E395A87898CB1352254475EB2BBFEA3"));
    EXPECT_FALSE(WB6SelfTest(sets.enc, "00112233445566778899AABBCCDDEEFF", "9ECEF0276556BD9C346E03C67992254D"));
    EXPECT_TRUE(WB6SelfTest(sets.dec, "8E2818FEDB7C0291CF201039CC505E11", "00112233445566778899AABBCCDDEEFF"));
}

// The three sets compiled into this build.
TEST(WB6BuildSets, AreOneBuildAndPassTheirSelfTests) {
    const std::string id = WB6DecBuildID();
    // The build ID is 32 uppercase hex characters, and the encryption and MAC sets must report the
    // same ID as the decryption set.
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(WB6EncBuildID(), id);
    EXPECT_EQ(WB6MacBuildID(), id);
    EXPECT_TRUE(WB6EncSelfTest());
    EXPECT_TRUE(WB6DecSelfTest());
    EXPECT_TRUE(WB6MacSelfTest());
}

TEST(WB6BuildSets, DecryptionUndoesEncryption) {
    Block16 ones;
    ones.fill(0xFF);
    for (const Block16& plain : {Block16{}, ones, HexBlock("00112233445566778899aabbccddeeff")}) {
        Block16 cipher{};
        Block16 back{};
        WB6EncryptBlock(plain, cipher);
        WB6DecryptBlock(cipher, back);
        // For all-zero, all-ones and the sample block alike, encryption must change the block and
        // decryption must restore it.
        EXPECT_NE(cipher, plain);
        EXPECT_EQ(back, plain);
    }
}

TEST(WB6BuildSets, HoldTheirTablesAsPiecesOfOneText) {
    for (const std::string& text : {WB6DecTableBase64(), WB6EncTableBase64(), WB6MacTableBase64()}) {
        // 289496 Base64 characters make 72374 groups of four, which decode to at most 217122
        // bytes; the decoded size must equal kWB6BlobSize.
        EXPECT_EQ(text.size(), 289496u);
        EXPECT_EQ(WB6_Base64Decode(text).size(), kWB6BlobSize);
    }
}

} // namespace
} // namespace vx
