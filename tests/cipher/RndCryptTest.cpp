/*
 * Tests RndCrypt, which encrypts a text line into an RC3 version-3 package and encodes it. The
 * package holds a 4-byte header, a random 16-byte IV, CBC ciphertext and a 16-byte CMAC tag. It
 * also tests LineCrypt, which creates its RndCrypt on first use. Each Object pairs the oracle
 * build's table sets with a FixedRandomSource that hands out a known byte sequence. Its shared
 * RandomSourceLog counts opens, closes and bytes drawn, and can be told to fail, so lines match
 * the openssl-made oracle lines and random-source failures can be staged. The tests pin down the
 * order of the decryption checks, the build check done at construction, and that an object stays
 * usable after a failure.
 */
#include "cipher/RndCrypt.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "OracleBuild.h"
#include "cipher/Codecs.h"
#include "cipher/EncryptDecrypt.h"
#include "cipher/WB6Core.h"
#include "support/ErrorCapture.h"
#include "support/FixedRandomSource.h"
#include "tools/wb6gen/TableGenerator.h"

namespace vx {
namespace {

using test::CaptureError;
using test::FixedRandomSource;
using test::kEmptyPlaintextLine;
using test::kOracleLine;
using test::kOracleText;
using test::kZeroPaddingLine;
using test::OracleBuild;
using test::OtherBuild;
using test::RandomSourceLog;
using test::TestBuild;

// log is declared before crypt so that it exists when crypt's initializer hands it to the
// FixedRandomSource. operator-> lets a test write o->Method on the RndCrypt.
struct Object {
    std::shared_ptr<RandomSourceLog> log = std::make_shared<RandomSourceLog>();
    std::unique_ptr<RndCrypt> crypt;
    explicit Object(TestBuild& build = OracleBuild())
        : crypt(std::make_unique<RndCrypt>(std::make_unique<FixedRandomSource>(log), build.Modules())) {}
    RndCrypt* operator->() { return crypt.get(); }
};

// Adds kUserErrorBase to n. If no error was captured, the ASSERT returns from this helper, and the
// comparisons are skipped.
void ExpectError(const std::optional<RunTimeError>& e, int n, const std::string& source, const std::string& text) {
    ASSERT_TRUE(e.has_value()) << "no error, expected " << n;
    EXPECT_EQ(e->Number(), kUserErrorBase + n);
    EXPECT_EQ(e->Source(), source);
    EXPECT_EQ(e->Description(), text);
}

const std::string kAuthFailed =
    "Encrypted line authentication failed. The line is corrupt, modified, or belongs to a different v6 key set.";

TEST(RndCrypt, LinesMatchAnIndependentAesImplementation) {
    Object o; // its random source hands out 00 01 02 ..., the IV of the oracle line
    // With the IV 00 01 .. 0F from the fixed source, encryption reproduces the openssl line byte
    // for byte.
    EXPECT_EQ(o->EncryptLine(kOracleText), kOracleLine);
    EXPECT_EQ(o->DecryptLine(kOracleLine), kOracleText);
    // An empty plaintext still produces a full padding block. Stripping it leaves nothing, and the
    // result is the empty string.
    EXPECT_EQ(o->RndCryptLevel2(kEmptyPlaintextLine, EncodingBase64, 99, false), ""); // OutputType unread
    // The tag verifies, so the failure comes from the padding check. It keeps R6Modes' number and
    // description but takes DecryptPackage's source.
    ExpectError(CaptureError([&] { o->DecryptLine(kZeroPaddingLine); }), 2841, "clsRndCrypt.DecryptPackage",
                "Invalid PKCS#7 padding.");
}

TEST(RndCrypt, FrequencyPrfIsTheCmacOfTheContext) {
    Object o;
    // openssl mac -cipher AES-256-CBC -macopt hexkey:<MAC key> CMAC
    EXPECT_EQ(o->FrequencyPRFHex(""), "95B9DBFC1E3FF5BAFA688AEB9C0C0EB0");
    EXPECT_EQ(o->FrequencyPRFHex("0440|BLOCK=0"), "2EBDE09B6AB597553AE68E44E3519D8E");
    // The same context gives the same value again: the PRF uses no IV and, as the next check
    // shows, draws no random bytes.
    EXPECT_EQ(o->FrequencyPRFHex("0440|BLOCK=0"), "2EBDE09B6AB597553AE68E44E3519D8E");
    EXPECT_EQ(o.log->bytesDrawn, 0u);
}

TEST(RndCrypt, PackageSizesFollowThePlaintext) {
    struct Case {
        std::size_t textLength;
        std::size_t packageBytes;
    };
    // Package bytes = 4 header + 16 IV + padded ciphertext + 16 tag. For example, 15 characters
    // pad to 16, giving 52 bytes; 16 characters pad to 32, giving 68.
    const Case cases[] = {{1, 52}, {15, 52}, {16, 68}, {31, 68}, {32, 84}};
    for (const auto& c : cases) {
        Object o;
        const std::string text(c.textLength, 'x');
        const std::string hex = o->RndCryptLevel2(text, EncodingText, EncodingHex, true);
        EXPECT_EQ(hex.size(), 2 * c.packageBytes) << c.textLength;
        EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << hex;
        // Hex output is upper case, and the first 20 bytes are the header followed by the fixed
        // IV.
        EXPECT_EQ(hex.substr(0, 40), "52433303000102030405060708090A0B0C0D0E0F") << "header and IV";
        EXPECT_EQ(o->RndCryptLevel2(hex, EncodingHex, EncodingText, false), text);
        // After one encryption and one decryption only 16 bytes have been drawn, so decryption
        // draws none.
        EXPECT_EQ(o.log->bytesDrawn, 16u) << "one IV per package";
        const std::string line = o->EncryptLine(text);
        // Base64 takes 4 characters for every 3 bytes, rounded up; for example, 52 bytes give 4 *
        // 18 = 72 characters.
        EXPECT_EQ(line.size(), 4 * ((c.packageBytes + 2) / 3));
        EXPECT_EQ(o->DecryptLine(line), text);
    }
}

// Each package draws its own IV from the advancing source, so the same text gives two different
// lines that both decrypt.
TEST(RndCrypt, EveryPackageDrawsAFreshIv) {
    Object o;
    const std::string a = o->EncryptLine("Blood Purifier");
    const std::string b = o->EncryptLine("Blood Purifier");
    EXPECT_NE(a, b);
    EXPECT_EQ(o->DecryptLine(a), "Blood Purifier");
    EXPECT_EQ(o->DecryptLine(b), "Blood Purifier");
}

TEST(RndCrypt, MalformedPackagesAreRefusedInOrder) {
    const Bytes good = Base64DecodingB(kOracleLine, false); // 68 bytes
    // Truncates the oracle package, or extends it with 0xAA bytes, to the given size, then sets
    // the version byte at index 3.
    auto package = [&](std::size_t size, std::uint8_t version) {
        Bytes p(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(std::min(size, good.size())));
        p.resize(size, 0xAA);
        p[3] = version;
        return p;
    };
    struct Case {
        Bytes package;
        int n;
        std::string text;
    };
    // The checks run in this order: a length under 52 gives 2830, a version other than 3 gives
    // 2831, a length not of the form 52 + 16k gives 2832, and a bad tag gives 2833. That is why 53
    // bytes of version 2 report the version, and 84 bytes of version 3 reach the tag check.
    const Case cases[] = {
        {package(51, 3), 2830, "Encrypted RC3 v3 line is too short. Decoded bytes=51."},
        {package(4, 3), 2830, "Encrypted RC3 v3 line is too short. Decoded bytes=4."},
        {package(52, 2), 2831, "Input is not an RC3 version-3 encrypted line."},
        {package(53, 2), 2831, "Input is not an RC3 version-3 encrypted line."}, // before the length
        {Bytes(68, 0), 2831, "Input is not an RC3 version-3 encrypted line."},
        {package(53, 3), 2832, "RC3 v3 ciphertext length is invalid."},
        {package(67, 3), 2832, "RC3 v3 ciphertext length is invalid."},
        {package(84, 3), 2833, kAuthFailed},
    };
    Object o;
    for (const auto& c : cases) {
        // Hex carries the raw package bytes exactly, so each malformed package goes straight into
        // decryption.
        const std::string hex = EncodeBytes(c.package, EncodingHex);
        ExpectError(CaptureError([&] { o->RndCryptLevel2(hex, EncodingHex, EncodingText, false); }), c.n,
                    "clsRndCrypt.DecryptPackage", c.text);
    }
}

TEST(RndCrypt, AnyFlippedBitAfterTheHeaderFailsAuthentication) {
    Object o;
    const Bytes good = Base64DecodingB(kOracleLine, false);
    // Starts after the 4-byte header, whose bits would fail the earlier header checks. Every bit
    // of the IV, ciphertext and tag must then fail with 2833, which shows the tag is checked
    // before the padding.
    for (std::size_t bit = 32; bit < 8 * good.size(); ++bit) {
        Bytes bad = good;
        bad[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
        const auto e = CaptureError([&] { o->DecryptLine(Base64EncodingB(bad)); });
        ASSERT_TRUE(e.has_value()) << bit;
        ASSERT_EQ(e->Number(), kUserErrorBase + 2833) << bit;
    }
}

TEST(RndCrypt, LineOfAnotherBuildFailsAuthentication) {
    // The other build uses different keys, so its own object decrypts the line, while the oracle
    // object rejects it at the tag check.
    Object other(OtherBuild());
    ASSERT_NE(other->WhiteBoxBuildID(), OracleBuild().BuildId());
    const std::string line = other->EncryptLine("Zapper");
    EXPECT_EQ(other->DecryptLine(line), "Zapper");
    Object o;
    ExpectError(CaptureError([&] { o->DecryptLine(line); }), 2833, "clsRndCrypt.DecryptPackage", kAuthFailed);
}

TEST(RndCrypt, EncodingCodesOfLevel2) {
    Object o;
    // An empty input returns empty for every pair of codes, including the unknown 99, so encoding
    // codes are not checked for empty text.
    for (const std::int32_t in : {1, 2, 3, 99})
        for (const std::int32_t out : {1, 2, 3, 99}) EXPECT_EQ(o->RndCryptLevel2("", in, out, true), "");
    // Three hex digits are odd, so the error comes from hex decoding under that routine's own
    // source.
    ExpectError(CaptureError([&] { o->RndCryptLevel2("ABC", EncodingHex, EncodingText, true); }), 2882,
                "clsRndCrypt.HexDecodingB", "Hex input has an odd number of digits.");
    // Output code 4 is refused only after the text has been encrypted, which is the one IV counted
    // at the end of this test.
    ExpectError(CaptureError([&] { o->RndCryptLevel2("text", EncodingText, 4, true); }), 2880,
                "clsRndCrypt.EncodeBytes", "Unknown output encoding type.");
    ExpectError(CaptureError([&] { o->RndCryptLevel2(kOracleLine, 0, EncodingText, true); }), 2881,
                "clsRndCrypt.DecodeBytes", "Unknown input encoding type.");
    ExpectError(CaptureError([&] { o->RndCryptLevel2("!!!!", EncodingBase64, EncodingText, true); }), 2884,
                "clsRndCrypt.Base64DecodingB", "Invalid Base64 length.");
    // Base64 in, Base64 out: the plaintext comes back in Base64.
    EXPECT_EQ(o->RndCryptLevel2(kOracleLine, EncodingBase64, EncodingBase64, false),
              Base64EncodingB(TextToBytes(kOracleText)));
    EXPECT_EQ(o.log->bytesDrawn, 16u) << "only the package with the unknown output code drew an IV";
}

// Surrounding blanks are trimmed. The first 8 Base64 characters must decode strictly to a
// version-3 header, and then 3 is returned even with nothing after them. Any other input gives 0,
// and none of these cases raise.
TEST(RndCrypt, EncryptedLineVersion) {
    Object o;
    const struct {
        std::string text;
        std::int16_t version;
    } cases[] = {
        {kOracleLine, 3},
        {std::string("   ") + kOracleLine + "  ", 3},
        {"UkMzAw==", 3},                  // the header alone
        {"UkMzAg==", 0},                  // version 2
        {"UkMzA", 0},                     // 5 characters
        {"UkMzAwA", 0},                   // 7 characters
        {"UkMz\nwABAgMEBQ", 0},           // a line break among the first 8: strict
        {"UkMzAw!BAgMEBQ", 0},
        {"", 0},
        {"        ", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(o->EncryptedLineVersion(c.text), c.version) << c.text;
}

// The three module IDs must be equal and 32 characters long. The cases give one differing ID, a
// differing MAC ID, three equal 31-character IDs, and three empty IDs.
TEST(RndCrypt, BuildCheckNeedsOneBuildOf32Digits) {
    const std::string id = OracleBuild().BuildId();
    const struct {
        std::string enc, dec, mac;
    } bad[] = {
        {id, id.substr(0, 31) + "0", id},
        {id, id, "00000000000000000000000000000000"},
        {id.substr(0, 31), id.substr(0, 31), id.substr(0, 31)},
        {"", "", ""},
    };
    for (const auto& ids : bad) {
        WhiteBoxModules modules = OracleBuild().Modules();
        // Only the three ID callbacks are replaced; the table sets and self-tests still come from
        // the oracle build.
        modules.encBuildID = [&] { return ids.enc; };
        modules.decBuildID = [&] { return ids.dec; };
        modules.macBuildID = [&] { return ids.mac; };
        auto log = std::make_shared<RandomSourceLog>();
        ExpectError(CaptureError([&] { RndCrypt(std::make_unique<FixedRandomSource>(log), modules); }), 2860,
                    "clsRndCrypt.CheckWhiteBoxBuild",
                    "The generated v6 modules are not from the same build. Import all four modWB6* files from one "
                    "build.");
        EXPECT_EQ(log->opens, 0) << "the build is checked before the random source is opened";
    }
    Object o;
    // With matching modules, WhiteBoxBuildID reports the shared ID.
    EXPECT_EQ(o->WhiteBoxBuildID(), id);
}

TEST(RndCrypt, SelfTestAnswersWithoutRaising) {
    EXPECT_TRUE(Object()->WhiteBoxSelfTest());

    WhiteBoxModules failingKat = OracleBuild().Modules();
    // One failing known-answer test turns the whole self-test false.
    failingKat.macSelfTest = [] { return false; };
    EXPECT_FALSE(RndCrypt(std::make_unique<FixedRandomSource>(std::make_shared<RandomSourceLog>()), failingKat)
                     .WhiteBoxSelfTest());

    // Tables that do not load make the round trip raise 2820, which the self-test turns into false.
    WB6TableSet corrupt(std::string(kWB6EncTag), WB6Direction::Encrypt, "modWB6DataEnc.EnsureReady",
                        [] { return std::string("AAAA"); });
    // The corrupt set replaces the encryption set, and its KAT is forced to pass, so any false
    // result must come from the round trip.
    WhiteBoxModules brokenTables = OracleBuild().Modules();
    brokenTables.enc = &corrupt;
    brokenTables.encSelfTest = [] { return true; };
    RndCrypt broken(std::make_unique<FixedRandomSource>(std::make_shared<RandomSourceLog>()), brokenTables);
    EXPECT_FALSE(broken.WhiteBoxSelfTest());
    ExpectError(CaptureError([&] { broken.EncryptLine("x"); }), 2820, "clsRndCrypt.EncryptPackage",
                "Generated white-box table data is corrupt or from the wrong build.");
}

TEST(RndCrypt, RandomSourceFailures) {
    struct Case {
        std::uint32_t code;
        const char* hex;
    };
    // The code appears in upper-case hex after &H, with no leading zeros. Because one failure is
    // staged, the last and the first errors show the same code.
    for (const Case c : {Case{2, "2"}, Case{0x57, "57"}, Case{0x80090016, "80090016"}}) {
        auto log = std::make_shared<RandomSourceLog>();
        // The constructor opens the random source, so a failed open raises 2870 before the object
        // exists.
        log->failOpen = true;
        log->errorCode = c.code;
        ExpectError(CaptureError([&] { RndCrypt(std::make_unique<FixedRandomSource>(log), OracleBuild().Modules()); }),
                    2870, "clsRndCrypt.AcquireRandomProvider",
                    std::string("Could not acquire a Windows CryptoAPI provider for random IV generation. Last Win32 "
                                "error=&H") + c.hex + ", first=&H" + c.hex);

        Object o;
        // The open succeeds here, and only the fill fails, during encryption.
        o.log->failFill = true;
        o.log->errorCode = c.code;
        // Raised by the random source, passed on by the package under its own source.
        ExpectError(CaptureError([&] { o->EncryptLine("x"); }), 2871, "clsRndCrypt.EncryptPackage",
                    std::string("CryptGenRandom failed. Win32 error=&H") + c.hex);
        o.log->failFill = false;
        // Clearing the flag is enough; the object needs no reset after the failed call.
        EXPECT_EQ(o->DecryptLine(o->EncryptLine("x")), "x") << "a failed operation leaves the object usable";
    }
}

// Uses the system source rather than the fixed one. Two 32-byte fills are expected to differ from
// each other and from all zeros.
TEST(RndCrypt, KernelSourceAndThisBuildWorkTogether) {
    const auto source = MakeSystemRandomSource();
    std::uint32_t code = 0;
    ASSERT_TRUE(source->Open(code)) << code;
    Bytes a(32), b(32);
    ASSERT_TRUE(source->Fill(a.data(), a.size(), code)) << code;
    ASSERT_TRUE(source->Fill(b.data(), b.size(), code)) << code;
    EXPECT_NE(a, b);
    EXPECT_NE(a, Bytes(32));

    // The default constructor uses the modules linked into the program and the system random
    // source.
    RndCrypt crypt; // the generated modules linked into the program and the kernel's source
    EXPECT_TRUE(crypt.WhiteBoxSelfTest());
    EXPECT_EQ(crypt.DecryptLine(crypt.EncryptLine(kOracleText)), kOracleText);
}

TEST(RndCrypt, DestructorClosesTheRandomSource) {
    auto log = std::make_shared<RandomSourceLog>();
    { RndCrypt o(std::make_unique<FixedRandomSource>(log), OracleBuild().Modules()); }
    EXPECT_EQ(log->opens, 1);
    EXPECT_EQ(log->closes, 1);
}

TEST(RndCrypt, DisabledEntries) {
    Object o;
    // Both legacy entries raise in every call and point to RndCryptLevel2.
    ExpectError(CaptureError([&] { o->RndCryptLegacy(); }), 2801, "clsRndCrypt.RndCrypt",
                "RndCrypt is disabled in v6. Use RndCryptLevel2.");
    ExpectError(CaptureError([&] { o->RndCryptB(); }), 2802, "clsRndCrypt.RndCryptB",
                "RndCryptB is disabled in v6. Use RndCryptLevel2.");
}

TEST(LineCrypt, CreatesTheCipherObjectOnFirstUseAndKeepsIt) {
    auto log = std::make_shared<RandomSourceLog>();
    int made = 0;
    LineCrypt entry([&] {
        ++made;
        return std::make_unique<RndCrypt>(std::make_unique<FixedRandomSource>(log), OracleBuild().Modules());
    });
    // No RndCrypt exists before the first call.
    EXPECT_FALSE(entry.HasCryptObject());
    EXPECT_EQ(entry.EncryptDecrypt("", true), "");
    EXPECT_EQ(entry.EncryptDecrypt("", false), "");
    // Empty input returns empty in both directions without drawing an IV.
    EXPECT_EQ(log->bytesDrawn, 0u);
    EXPECT_EQ(entry.EncryptDecrypt(entry.EncryptDecrypt(kOracleText, true), false), kOracleText);
    // The factory ran once across all calls, so the first object created is reused.
    EXPECT_EQ(made, 1);

    // Blanks and line breaks inside a line are skipped.
    std::string spaced;
    // Each character is followed by a blank, or by CR LF after an 'A'. Decryption must skip them
    // all to recover the line.
    for (const char c : std::string(kOracleLine)) spaced += std::string(1, c) + (c == 'A' ? "\r\n" : " ");
    EXPECT_EQ(entry.EncryptDecrypt(spaced, false), kOracleText);
}

TEST(LineCrypt, FailedConstructionLeavesNoObjectAndIsRetried) {
    auto log = std::make_shared<RandomSourceLog>();
    log->failOpen = true;
    log->errorCode = 2;
    LineCrypt entry([&] {
        return std::make_unique<RndCrypt>(std::make_unique<FixedRandomSource>(log), OracleBuild().Modules());
    });
    // The factory's RndCrypt constructor raises 2870 from the failed open, and LineCrypt passes
    // the error on.
    const auto e = CaptureError([&] { entry.EncryptDecrypt(kOracleLine, false); });
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->Number(), kUserErrorBase + 2870);
    EXPECT_FALSE(entry.HasCryptObject());
    log->failOpen = false;
    EXPECT_EQ(entry.EncryptDecrypt(kOracleLine, false), kOracleText);
    // The failed attempt left no object, so the second call ran the factory again. That makes two
    // opens: one failed and one that succeeded.
    EXPECT_EQ(log->opens, 2);
}

} // namespace
} // namespace vx
