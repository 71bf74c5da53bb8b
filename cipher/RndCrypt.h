#pragma once
// The cipher object: RC3 v3 lines (a Base64 package of header, random IV, CBC ciphertext and CMAC
// tag), the keyed frequency PRF and the white-box build check.
//
// Package: "RC3", byte 3, IV (16), ciphertext (C, a positive multiple of 16), tag (16) over all
// bytes before it. Errors carry kUserErrorBase + N (2801 to 2871) and the exact texts of the object.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "cipher/Bytes.h"
#include "cipher/R6Modes.h"
#include "cipher/RandomSource.h"

namespace vx {

// The generated modules an object works with: the three table sets, their build identifiers and
// known-answer self-tests. ThisBuild() gives the modules linked into the program.
struct WhiteBoxModules {
    WB6TableSet* enc = nullptr;
    WB6TableSet* dec = nullptr;
    WB6TableSet* mac = nullptr;
    std::function<std::string()> encBuildID, decBuildID, macBuildID;
    std::function<bool()> encSelfTest, decSelfTest, macSelfTest;

    static WhiteBoxModules ThisBuild();
};

class RndCrypt {
public:
    // Checks that the modules come from one build (2860), then opens the random source (2870).
    // The first form uses this build's modules and the kernel's random generator.
    RndCrypt();
    explicit RndCrypt(std::unique_ptr<RandomSource> source);
    RndCrypt(std::unique_ptr<RandomSource> source, WhiteBoxModules modules);
    ~RndCrypt();

    RndCrypt(const RndCrypt&) = delete;
    RndCrypt& operator=(const RndCrypt&) = delete;

    // The RC3 v3 line of a text; the empty text gives the empty text.
    std::string EncryptLine(std::string_view Text);
    // The text of an RC3 v3 line, read as Base64 leniently; the empty text gives the empty text.
    std::string DecryptLine(std::string_view Text);

    std::string WhiteBoxBuildID();
    // Known-answer tests of the three sets and a package round trip; any error gives false.
    bool WhiteBoxSelfTest();
    // 3 when the first 8 characters (after trimming spaces) decode strictly to "RC3" 03, else 0.
    std::int16_t EncryptedLineVersion(std::string_view Text);

    // InputType 1 enciphers the text; 2 or 3 reads hexadecimal or Base64 and deciphers. The result is
    // written with OutputType (1 text, 2 hexadecimal, 3 Base64). The empty text gives the empty text.
    std::string RndCryptLevel2(std::string_view strValue, std::int32_t InputType, std::int32_t OutputType,
                               bool RemoveInvalidChars);

    // Disabled entries of earlier versions: always raise 2801 and 2802. The first is the object's
    // RndCrypt operation, renamed because C++ reserves the class name for constructors.
    std::string RndCryptLegacy();
    std::string RndCryptB();

    std::string Base64EncodingB(const Bytes& StrIn) const;
    Bytes Base64DecodingB(std::string_view StrToDecode, bool RemoveInvalidChars = true) const;

    // CMAC of "FREQ2|" + Context as 32 upper-case hexadecimal digits; no random value enters it.
    std::string FrequencyPRFHex(std::string_view Context);

private:
    Bytes EncryptPackage(const Bytes& plaintext);
    Bytes DecryptPackage(const Bytes& package);
    void CheckWhiteBoxBuild();
    void AcquireRandomProvider();
    void GenerateRandomBytes(Bytes& buffer);

    WhiteBoxModules m_Modules;
    std::unique_ptr<RandomSource> m_Source;
    R6Modes m_Modes;
    bool m_ProvOpen = false; // a random-source context is open
    bool m_BuildChecked = false;
    std::string m_BuildID;
};

} // namespace vx
