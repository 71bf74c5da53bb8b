/*
 * Tests the table generator tool. It checks that a key-set file is parsed into the cipher and MAC
 * keys and malformed files are refused, that a build depends only on the two keys, and that the
 * module source it writes holds the table text in fixed-size quoted pieces along with the build
 * ID.
 */
#include "tools/wb6gen/TableGenerator.h"

#include <gtest/gtest.h>

#include "WB6TestSets.h"

namespace vx {
namespace {

using wb6gen::GeneratorError;
using wb6gen::ParseKeySet;

const std::string kCipherHex = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
const std::string kMacHex = "603DEB1015CA71BE2B73AEF0857D77811F352C073B6108D72D9810A30914DFF4";

TEST(WB6GenKeySet, ReadsBothKeys) {
    // Comment and blank lines are skipped, CR LF and LF both end a line, blanks around the name
    // and value are trimmed, and the keys may come in any order. The upper-case MAC digits are
    // read too.
    const auto keys = ParseKeySet("# development keys\r\n\n  mac = " + kMacHex + "  \r\ncipher=" + kCipherHex);
    EXPECT_EQ(keys.cipher, test::HexKey(kCipherHex));
    EXPECT_EQ(keys.mac, test::HexKey(kMacHex));
}

TEST(WB6GenKeySet, RefusesMalformedFiles) {
    const std::string cipher = "cipher = " + kCipherHex + "\n";
    const std::string mac = "mac = " + kMacHex + "\n";
    // Each file is refused: empty, one key only, a repeated key, 63 or 65 digits, a non-hex digit,
    // an unknown name, and a line without "=".
    const std::string cases[] = {
        "",
        cipher,
        mac,
        cipher + mac + cipher,
        cipher + "mac = " + kMacHex.substr(1) + "\n",
        cipher + "mac = " + kMacHex + "0\n",
        cipher + "mac = " + kMacHex.substr(0, 63) + "g\n",
        cipher + mac + "iv = 00\n",
        cipher + mac + kMacHex + "\n",
    };
    for (const std::string& text : cases) EXPECT_THROW(ParseKeySet(text), GeneratorError) << text;
}

TEST(WB6GenBuild, IsDerivedFromTheKeysAlone) {
    const auto keys = ParseKeySet("cipher = " + kCipherHex + "\nmac = " + kMacHex);
    const wb6gen::Build first = wb6gen::GenerateBuild(keys);
    // Building twice from the same keys gives the same ID, answers and text, so a build draws no
    // randomness.
    const wb6gen::Build again = wb6gen::GenerateBuild(keys);
    EXPECT_EQ(again.buildId, first.buildId);
    EXPECT_EQ(again.katEnc, first.katEnc);
    EXPECT_EQ(again.decText, first.decText);

    auto otherMac = keys;
    // Flipping one bit of either key changes the build ID.
    otherMac.mac[31] ^= 1;
    auto otherCipher = keys;
    otherCipher.cipher[0] ^= 1;
    EXPECT_NE(wb6gen::GenerateBuild(otherMac).buildId, first.buildId);
    EXPECT_NE(wb6gen::GenerateBuild(otherCipher).buildId, first.buildId);
}

TEST(WB6GenBuild, WritesEachTextAs414Pieces) {
    const wb6gen::Build build = wb6gen::GenerateBuild(ParseKeySet("cipher = " + kCipherHex + "\nmac = " + kMacHex));
    for (auto kind : {wb6gen::SetKind::Decryption, wb6gen::SetKind::Encryption, wb6gen::SetKind::Mac}) {
        const std::string source = wb6gen::ModuleSource(kind, build);
        std::vector<std::size_t> lengths;
        std::string joined;
        // Each piece starts after a newline, four blanks and a quote, so begin skips those 6
        // characters and end is the closing quote.
        for (std::size_t at = source.find("\n    \""); at != std::string::npos; at = source.find("\n    \"", at + 1)) {
            const std::size_t begin = at + 6;
            const std::size_t end = source.find('"', begin);
            lengths.push_back(end - begin);
            joined += source.substr(begin, end - begin);
        }
        // The 413 pieces of 700 characters and the last piece of 396 give 289,496 Base64
        // characters, which must decode to exactly kWB6BlobSize bytes.
        ASSERT_EQ(lengths.size(), 414u);
        EXPECT_EQ(std::count(lengths.begin(), lengths.end(), 700u), 413);
        EXPECT_EQ(lengths.back(), 396u);
        EXPECT_EQ(WB6_Base64Decode(joined).size(), kWB6BlobSize);
        // The build ID is written into each module's source.
        EXPECT_NE(source.find(build.buildId), std::string::npos);
    }
}

} // namespace
} // namespace vx
