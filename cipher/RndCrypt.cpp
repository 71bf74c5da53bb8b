/*
 * Implements the cipher object over an R6Modes and a RandomSource that it owns. EncryptPackage
 * puts a fresh random IV, the CBC ciphertext and a CMAC tag behind the header, and the line
 * methods encode that package. Deciphering reverses these steps and checks the tag before
 * decrypting anything. Each package operation first confirms, once per object, that the three
 * module sets share one build identifier. Intermediate byte buffers live in Buffers or WipedBlock
 * holders, so they are zeroed on every exit.
 */
#include "cipher/RndCrypt.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "cipher/Codecs.h"
#include "cipher/PackageErrors.h"
#include "cipher/PackageLayout.h"
#include "cipher/WB6Core.h"
#include "shell/TextHelpers.h"

namespace vx {
namespace {

const char* const kEncryptPackageSource = "clsRndCrypt.EncryptPackage";

// Platform codes as the messages write them: upper-case hexadecimal without leading zeros.
std::string HexCode(std::uint32_t code) {
    // Nine characters hold the eight hexadecimal digits of any 32-bit code plus the terminator,
    // and code 5 gives "5".
    char text[9];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(code));
    return text;
}

bool HasHeader(const Bytes& bytes) {
    // Only the first four bytes are compared, and a shorter sequence never matches.
    return bytes.size() >= kPackageHeaderSize &&
           std::equal(kPackageHeader, kPackageHeader + kPackageHeaderSize, bytes.begin());
}

// Byte buffers of one operation, wiped however the operation ends.
template <std::size_t N>
struct Buffers {
    Bytes b[N];
    Buffers() = default;
    Buffers(const Buffers&) = delete;
    Buffers& operator=(const Buffers&) = delete;
    ~Buffers() {
        for (auto& bytes : b) WipeBytes(bytes);
    }
};

// A block wiped however the operation ends.
struct WipedBlock {
    Block16 block{};
    WipedBlock() = default;
    WipedBlock(const WipedBlock&) = delete;
    WipedBlock& operator=(const WipedBlock&) = delete;
    ~WipedBlock() { WipeBlock16(block); }
};

} // namespace

WhiteBoxModules WhiteBoxModules::ThisBuild() {
    return {&WB6DataEnc(), &WB6DataDec(), &WB6Mac(), WB6EncBuildID, WB6DecBuildID, WB6MacBuildID,
            WB6EncSelfTest, WB6DecSelfTest, WB6MacSelfTest};
}

RndCrypt::RndCrypt() : RndCrypt(MakeSystemRandomSource()) {}

RndCrypt::RndCrypt(std::unique_ptr<RandomSource> source)
    : RndCrypt(std::move(source), WhiteBoxModules::ThisBuild()) {}

RndCrypt::RndCrypt(std::unique_ptr<RandomSource> source, WhiteBoxModules modules)
    : m_Modules(std::move(modules)), m_Source(std::move(source)),
      m_Modes(*m_Modules.enc, *m_Modules.dec, *m_Modules.mac) {
    // The build check runs before the source is opened, so a mismatched build raises 2860 without
    // touching the random source.
    CheckWhiteBoxBuild();
    AcquireRandomProvider();
}

RndCrypt::~RndCrypt() {
    // Close is called only for a context that Open reported as opened.
    if (m_ProvOpen) m_Source->Close();
    m_ProvOpen = false;
    m_Modes.ClearSubkeys();
    m_BuildID.clear();
}

void RndCrypt::CheckWhiteBoxBuild() {
    if (m_BuildChecked) return;
    const std::string enc = m_Modules.encBuildID();
    const std::string dec = m_Modules.decBuildID();
    const std::string mac = m_Modules.macBuildID();
    // The encryption identifier is the reference: the other two must equal it, and it must be 32
    // characters long.
    if (dec != enc || mac != enc || enc.size() != 32)
        throw CipherError(2860, "clsRndCrypt.CheckWhiteBoxBuild",
                          "The generated v6 modules are not from the same build. Import all four modWB6* "
                          "files from one build.");
    // Once the flag is set, later calls return at once, so every entry point can call the check
    // freely.
    m_BuildID = enc;
    m_BuildChecked = true;
}

void RndCrypt::AcquireRandomProvider() {
    // One source stands in for the list of providers, so its code is both the first and the last.
    std::uint32_t code = 0;
    if (m_Source->Open(code)) {
        m_ProvOpen = true;
        return;
    }
    throw CipherError(2870, "clsRndCrypt.AcquireRandomProvider",
                      "Could not acquire a Windows CryptoAPI provider for random IV generation. Last Win32 "
                      "error=&H" + HexCode(code) + ", first=&H" + HexCode(code));
}

void RndCrypt::GenerateRandomBytes(Bytes& buffer) {
    if (buffer.empty()) return;
    // Opens the source first if no context is open.
    if (!m_ProvOpen) AcquireRandomProvider();
    std::uint32_t code = 0;
    if (!m_Source->Fill(buffer.data(), buffer.size(), code))
        throw CipherError(2871, "clsRndCrypt.GenerateRandomBytes",
                          "CryptGenRandom failed. Win32 error=&H" + HexCode(code));
}

Bytes RndCrypt::EncryptPackage(const Bytes& plaintext) {
    Buffers<4> w;
    auto& [iv, ciphertext, package, tag] = w.b;
    try {
        CheckWhiteBoxBuild();
        iv.resize(kPackageIvSize);
        GenerateRandomBytes(iv);
        // The tag is computed over header, IV and ciphertext and then appended, so 5 plaintext
        // bytes give a 52-byte package.
        ciphertext = m_Modes.R6CbcEncrypt(plaintext, iv);
        // Sized once, so that appending the tag moves no secret bytes to a new, unwiped place.
        package.reserve(ciphertext.size() + kPackageOverhead);
        package.assign(kPackageHeader, kPackageHeader + kPackageHeaderSize);
        package.insert(package.end(), iv.begin(), iv.end());
        package.insert(package.end(), ciphertext.begin(), ciphertext.end());
        tag = m_Modes.R6Cmac(package);
        package.insert(package.end(), tag.begin(), tag.end());
        return std::move(package);
    } catch (const RunTimeError& e) {
        throw RunTimeError(e.Number(), kEncryptPackageSource, e.Description());
    }
}

Bytes RndCrypt::DecryptPackage(const Bytes& package) {
    // The tagged bytes, the stored tag, the IV and the ciphertext are read where they stand in the
    // package (its owner wipes it); the computed tag and the plaintext are the only copies made.
    Buffers<1> w;
    auto& [plaintext] = w.b;
    WipedBlock computedTag;
    try {
        CheckWhiteBoxBuild();
        const std::size_t n = package.size();
        // With kSmallestPackage at 52, a 51-byte input raises 2830 before the header is looked at.
        if (n < kSmallestPackage)
            throw PackageTooShort(n);
        if (!HasHeader(package))
            throw PackageOfAnotherVersion();
        // c is the ciphertext length. A 68-byte package leaves 32, which is two blocks, while 60
        // bytes leave 24 and raise 2832.
        const std::size_t c = n - kPackageOverhead;
        if (c % 16 != 0)
            throw PackageLengthInvalid();
        // Nothing is deciphered before the tag has passed.
        const ByteView bytes(package);
        // The computed tag covers header, IV and ciphertext, which is every byte but the stored
        // tag.
        m_Modes.R6CmacBlock(bytes.first(n - kPackageTagSize), computedTag.block);
        if (!ConstantTimeEqual(bytes.last(kPackageTagSize), computedTag.block))
            throw PackageNotAuthentic();
        // A padding failure from R6CbcDecrypt arrives as 2841 and leaves here under the
        // DecryptPackage source.
        plaintext = m_Modes.R6CbcDecrypt(bytes.subspan(kPackageHeaderSize + kPackageIvSize, c),
                                         bytes.subspan(kPackageHeaderSize, kPackageIvSize));
        return std::move(plaintext);
    } catch (const RunTimeError& e) {
        throw RunTimeError(e.Number(), kDecryptPackageSource, e.Description());
    }
}

std::string RndCrypt::EncryptLine(std::string_view Text) {
    // Empty text returns early, so no random IV is drawn.
    if (Text.empty()) return {};
    Buffers<2> w;
    auto& [plain, package] = w.b;
    plain = TextToBytes(Text);
    package = EncryptPackage(plain);
    return Base64EncodingB(package);
}

std::string RndCrypt::DecryptLine(std::string_view Text) {
    if (Text.empty()) return {};
    Buffers<2> w;
    auto& [package, plain] = w.b;
    package = Base64DecodingB(Text, true);
    plain = DecryptPackage(package);
    return BytesToText(plain);
}

std::string RndCrypt::RndCryptLevel2(std::string_view strValue, std::int32_t InputType, std::int32_t OutputType,
                                     bool RemoveInvalidChars) {
    if (strValue.empty()) return {};
    // The input encoding chooses the direction: a text is enciphered, an encoded package deciphered.
    Buffers<2> w;
    auto& [input, output] = w.b;
    // Any InputType other than EncodingText is treated as an encoding to decode, so it always
    // takes the deciphering path.
    if (InputType == EncodingText) {
        input = TextToBytes(strValue);
        output = EncryptPackage(input);
    } else {
        input = DecodeBytes(strValue, InputType, RemoveInvalidChars);
        output = DecryptPackage(input);
    }
    return EncodeBytes(output, OutputType);
}

std::string RndCrypt::WhiteBoxBuildID() {
    CheckWhiteBoxBuild();
    return m_BuildID;
}

bool RndCrypt::WhiteBoxSelfTest() {
    Buffers<3> w;
    auto& [p, k, q] = w.b;
    try {
        CheckWhiteBoxBuild();
        // The known-answer tests run in the order encryption, decryption, MAC and stop at the
        // first failure. Only after all three pass is a package round trip tried, with a fresh IV.
        if (!m_Modules.encSelfTest() || !m_Modules.decSelfTest() || !m_Modules.macSelfTest()) return false;
        p = TextToBytes("Brisel RC3 v6 self test");
        k = EncryptPackage(p);
        q = DecryptPackage(k);
        return ConstantTimeEqual(p, q);
    } catch (const std::exception&) {
        return false; // a failed self-test is the answer, not an error
    }
}

std::int16_t RndCrypt::EncryptedLineVersion(std::string_view Text) {
    Text = TrimSpaces(Text);
    if (Text.size() < 8) return 0;
    Buffers<1> w;
    auto& [decoded] = w.b;
    try {
        // Eight Base64 characters decode to six bytes, which covers the four-byte header. The
        // false argument asks for strict decoding, so any invalid character returns 0.
        decoded = Base64DecodingB(Text.substr(0, 8), false);
    } catch (const RunTimeError&) {
        return 0; // not Base64, so not a line of any version
    }
    return HasHeader(decoded) ? 3 : 0;
}

std::string RndCrypt::RndCryptLegacy() {
    throw CipherError(2801, "clsRndCrypt.RndCrypt", "RndCrypt is disabled in v6. Use RndCryptLevel2.");
}

std::string RndCrypt::RndCryptB() {
    throw CipherError(2802, "clsRndCrypt.RndCryptB", "RndCryptB is disabled in v6. Use RndCryptLevel2.");
}

// The vx:: qualifier reaches the free function, which the member of the same name would otherwise
// hide.
std::string RndCrypt::Base64EncodingB(const Bytes& StrIn) const { return vx::Base64EncodingB(StrIn); }

Bytes RndCrypt::Base64DecodingB(std::string_view StrToDecode, bool RemoveInvalidChars) const {
    return vx::Base64DecodingB(StrToDecode, RemoveInvalidChars);
}

std::string RndCrypt::FrequencyPRFHex(std::string_view Context) {
    Buffers<2> w;
    auto& [message, tag] = w.b;
    // The prefix keeps the message non-empty, so an empty Context still gets a tag rather than
    // 2850. The same Context always gives the same 32 digits.
    message = TextToBytes("FREQ2|");
    message.insert(message.end(), Context.begin(), Context.end());
    tag = m_Modes.R6Cmac(message);
    return EncodeBytes(tag, EncodingHex);
}

} // namespace vx
