#include "cipher/LineBatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "OracleBuild.h"
#include "cipher/Codecs.h"
#include "cipher/EncryptDecrypt.h"
#include "cipher/R6Modes.h"
#include "cipher/WB6Core.h"

namespace vx {
namespace {

// An RC3 v3 line over the build's sets whose ciphertext deciphers to exactly these bytes (padding
// included, sound or not) and whose tag holds; header and length may be made wrong on purpose.
std::string Line(const Bytes& padded, std::string_view header = {"RC3\x03", 4}, std::size_t extra = 0) {
    Bytes package(header.begin(), header.end());
    Block16 chain{};
    for (std::size_t k = 0; k < 16; ++k) chain[k] = static_cast<std::uint8_t>(7 * k + padded.size());
    package.insert(package.end(), chain.begin(), chain.end());
    for (std::size_t at = 0; at < padded.size(); at += 16) {
        for (std::size_t k = 0; k < 16; ++k) chain[k] ^= padded[at + k];
        WB6EncryptBlock(chain, chain);
        package.insert(package.end(), chain.begin(), chain.end());
    }
    package.resize(package.size() + extra, 0x5A);
    const Bytes tag = R6Modes().R6Cmac(package);
    package.insert(package.end(), tag.begin(), tag.end());
    return Base64EncodingB(package);
}

Bytes Padded(std::string_view text, std::uint8_t pad) {
    Bytes bytes(text.begin(), text.end());
    bytes.insert(bytes.end(), pad == 0 || pad > 16 ? 16 : pad, pad);
    return bytes;
}

// A line with one bit of its package flipped (the tag no longer holds).
std::string Flipped(const std::string& line, std::size_t byte) {
    Bytes package = Base64DecodingB(line);
    package[byte % package.size()] ^= 0x01;
    return Base64EncodingB(package);
}

// Lines of every kind the one-line path tells apart: sound ones of many lengths, and every error.
std::vector<std::string> MixedLines() {
    LineCrypt crypt;
    std::mt19937 random(8);
    std::vector<std::string> lines;
    for (std::size_t length : {1, 2, 15, 16, 17, 31, 32, 33, 47, 48, 64, 100, 226, 369, 646, 1500}) {
        std::string text(length, ' ');
        for (char& ch : text) ch = static_cast<char>(32 + random() % 224); // Windows-1252 letters too
        lines.push_back(crypt.EncryptDecrypt(text, true));
    }
    const std::string sound = lines[12]; // 226 characters
    lines.insert(lines.end(), {
        "",                                                  // the empty text
        Line(Padded("", 16)),                                // the empty plaintext
        Line(Padded("0123456789abcdef", 16)),                // two blocks
        Line(Padded("Zapper,XTRA,7", 3)),                    // one block
        Line(Padded("Zapper,XTRA,7,ab", 0)),                 // padding byte 0
        Line(Bytes(16, 17)),                                 // padding byte above 16
        Line([] { Bytes b = Padded("Zapper,XTRA,7", 3); b[13] = 2; return b; }()), // uneven padding
        Line(Padded("Zapper,XTRA", 5), {"RC3\x02", 4}),      // another version
        Line(Padded("Zapper,XTRA", 5), {"RC2\x03", 4}),      // another header
        Line(Padded("Zapper,XTRA", 5), {"RC3\x03", 4}, 5),   // ciphertext not whole blocks
        Base64EncodingB(Bytes(51, 0x41)),                    // one byte too short
        Flipped(sound, 30),                                  // ciphertext changed
        Flipped(sound, 5),                                   // IV changed
        Flipped(sound, 1),                                   // header changed
        Flipped(sound, 1000),                                // tag changed
        sound.substr(0, sound.size() - 4),                   // a whole group short: the tag moves
        sound.substr(0, sound.size() - 1),                   // Base64 length wrong
        sound.substr(0, 7),                                  // only a few characters
        "====", "=", "!!!!", " \r\n",                        // nothing or padding only
        " " + sound + " ",                                   // spaces around
        sound.substr(0, 100) + "\n*~" + sound.substr(100),   // characters outside the alphabet
        sound.substr(0, 40) + "=" + sound.substr(41),        // "=" within
    });
    return lines;
}

void ExpectSameAsOneLine(const std::vector<std::string>& lines, const WhiteBoxModules& modules,
                         std::span<const std::size_t> batchSizes) {
    LineCrypt crypt([&modules] { return std::make_unique<RndCrypt>(MakeSystemRandomSource(), modules); });
    std::vector<LineResult> expected(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        try {
            expected[i].Text = crypt.EncryptDecrypt(lines[i], false);
        } catch (const RunTimeError& e) {
            expected[i].Error = e;
        }
    }
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    for (const std::size_t size : batchSizes) {
        std::vector<LineResult> got(lines.size());
        for (std::size_t at = 0; at < lines.size(); at += size) {
            DecryptLines({}, {}, modules); // an empty batch between them
            const std::size_t n = std::min(size, lines.size() - at);
            DecryptLines(std::span(views).subspan(at, n), std::span(got).subspan(at, n), modules);
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string where = "batches of " + std::to_string(size) + ", line " + std::to_string(i);
            ASSERT_EQ(got[i].Error.has_value(), expected[i].Error.has_value()) << where;
            EXPECT_EQ(got[i].Text, expected[i].Text) << where;
            if (!expected[i].Error) continue;
            EXPECT_EQ(got[i].Error->Number(), expected[i].Error->Number()) << where;
            EXPECT_EQ(got[i].Error->Source(), expected[i].Error->Source()) << where;
            EXPECT_EQ(got[i].Error->Description(), expected[i].Error->Description()) << where;
        }
    }
}

TEST(DecryptLines, GivesEachLineWhatTheOneLinePathGives) {
    std::vector<std::string> lines = MixedLines();
    std::shuffle(lines.begin(), lines.end(), std::mt19937(3));
    const std::size_t sizes[] = {1, 2, 3, 5, 7, 8, 9, 13, 17, 33, lines.size()};
    ExpectSameAsOneLine(lines, WhiteBoxModules::ThisBuild(), sizes);

    // Every error is there: the mix would show nothing if it held only sound lines.
    LineCrypt crypt;
    std::set<std::int64_t> numbers;
    for (const std::string& line : lines) {
        try {
            crypt.EncryptDecrypt(line, false);
        } catch (const RunTimeError& e) {
            numbers.insert(e.Number() - kUserErrorBase);
        }
    }
    EXPECT_EQ(numbers, (std::set<std::int64_t>{2830, 2831, 2832, 2833, 2841, 2884}));
}

// Lines made by an independent AES implementation, many in one batch: more than one group of CMAC
// chains and of ciphertext blocks, and lines that end in every place of such a group.
TEST(DecryptLines, MatchesAnIndependentAesImplementation) {
    const char* const kinds[] = {test::kOracleLine, test::kEmptyPlaintextLine, test::kZeroPaddingLine};
    std::vector<std::string_view> lines;
    for (std::size_t k = 0; k < 600; ++k) lines.push_back(kinds[k * k % 7 % 3]);
    std::vector<LineResult> results(lines.size());
    DecryptLines(lines, results, test::OracleBuild().Modules());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k] == test::kZeroPaddingLine) {
            ASSERT_TRUE(results[k].Error.has_value()) << k;
            EXPECT_EQ(results[k].Error->Number(), kUserErrorBase + 2841) << k;
            EXPECT_EQ(results[k].Text, "") << k;
        } else {
            EXPECT_FALSE(results[k].Error.has_value()) << k;
            EXPECT_EQ(results[k].Text, lines[k] == test::kOracleLine ? test::kOracleText : "") << k;
        }
    }
}

// A cipher object that cannot be made fails every line, the empty one too; a table set that cannot
// be loaded fails the lines that reach it, under the source of the package.
TEST(DecryptLines, GivesEachLineTheErrorsOfItsModules) {
    const std::vector<std::string> lines = MixedLines();
    const std::size_t sizes[] = {4, lines.size()};
    WhiteBoxModules otherBuild = WhiteBoxModules::ThisBuild();
    otherBuild.macBuildID = [] { return std::string(32, 'F'); };
    ExpectSameAsOneLine(lines, otherBuild, sizes);

    WB6TableSet corrupt(std::string(kWB6MacTag), WB6Direction::Encrypt, "modWB6Mac.EnsureReady",
                        [] { return std::string("AAAA"); });
    WhiteBoxModules corruptMac = WhiteBoxModules::ThisBuild();
    corruptMac.mac = &corrupt;
    ExpectSameAsOneLine(lines, corruptMac, sizes);
    WhiteBoxModules corruptDec = WhiteBoxModules::ThisBuild();
    corruptDec.dec = &corrupt;
    ExpectSameAsOneLine(lines, corruptDec, sizes);
}

// Several threads decipher at once over the same table sets, which the first of them loads.
TEST(DecryptLines, RunsOnSeveralThreadsAtOnce) {
    test::TestBuild build(test::kOracleKeys); // its sets are not loaded yet
    const std::vector<std::string_view> lines(300, test::kOracleLine);
    std::vector<std::vector<LineResult>> got(4, std::vector<LineResult>(lines.size()));
    {
        std::vector<std::jthread> threads;
        for (auto& results : got) threads.emplace_back([&] { DecryptLines(lines, results, build.Modules()); });
    }
    for (const auto& results : got)
        for (const LineResult& result : results) {
            EXPECT_FALSE(result.Error.has_value());
            EXPECT_EQ(result.Text, test::kOracleText);
        }
}

} // namespace
} // namespace vx
