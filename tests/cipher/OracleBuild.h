#pragma once
// Table sets of one build made in-process for known keys: the FIPS-197 AES-256 key for the cipher
// sets and the NIST SP 800-38B AES-256 key for the MAC set. With them every package below can be
// made by an independent AES implementation (the lines were made with the openssl command-line tool).

#include <algorithm>
#include <string>
#include <string_view>

#include "cipher/Codecs.h"
#include "cipher/RndCrypt.h"
#include "cipher/WB6Core.h"
#include "tools/wb6gen/TableGenerator.h"

namespace vx::test {

inline wb6gen::Aes256Key Key(std::string_view hex) {
    const Bytes bytes = HexDecodingB(hex, false);
    wb6gen::Aes256Key key{};
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}

inline const wb6gen::KeySet kOracleKeys{Key("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"),
                                        Key("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4")};
inline const wb6gen::KeySet kOtherKeys{Key("1111111111111111111111111111111111111111111111111111111111111111"),
                                       Key("2222222222222222222222222222222222222222222222222222222222222222")};

// Three table sets of one build, made in-process by the table generator.
class TestBuild {
public:
    explicit TestBuild(const wb6gen::KeySet& keys)
        : build_(wb6gen::GenerateBuild(keys)),
          enc_(std::string(kWB6EncTag), WB6Direction::Encrypt, "modWB6DataEnc.EnsureReady", [this] { return build_.encText; }),
          dec_(std::string(kWB6DecTag), WB6Direction::Decrypt, "modWB6DataDec.EnsureReady", [this] { return build_.decText; }),
          mac_(std::string(kWB6MacTag), WB6Direction::Encrypt, "modWB6Mac.EnsureReady", [this] { return build_.macText; }) {}

    WhiteBoxModules Modules() {
        auto id = [this] { return build_.buildId; };
        return {&enc_, &dec_, &mac_, id, id, id,
                [this] { return WB6SelfTest(enc_, build_.buildId, build_.katEnc); },
                [this] { return WB6SelfTest(dec_, build_.katEnc, build_.buildId); },
                [this] { return WB6SelfTest(mac_, build_.buildId, build_.katMac); }};
    }
    const std::string& BuildId() const { return build_.buildId; }

private:
    wb6gen::Build build_;
    WB6TableSet enc_, dec_, mac_;
};

inline TestBuild& OracleBuild() {
    static TestBuild build(kOracleKeys);
    return build;
}
inline TestBuild& OtherBuild() {
    static TestBuild build(kOtherKeys);
    return build;
}

// Made with openssl: "RC3" 03, IV 00 01 .. 0F, AES-256-CBC with PKCS#7 under the cipher key, then
// AES-256-CMAC under the MAC key over all of it.
inline const char* const kOracleLine =
    "UkMzAwABAgMEBQYHCAkKCwwNDg80qkNLji6YebIlqlBDW6tE4/pe2zhJenDHywJ/GvYIRIj/1Ee9d4pcKOtkfRoSax8=";
inline const char* const kOracleText = "Zapper,XTRA,7,Caf\xE9 au lait";
inline const char* const kEmptyPlaintextLine = "UkMzAwABAgMEBQYHCAkKCwwNDg/pw++KsjRT5vB0nNY256iOdqDxTAWhZ9HU+uD18J5seQ==";
// One block of sixteen zero bytes, enciphered without padding: the tag holds, the padding does not.
inline const char* const kZeroPaddingLine = "UkMzAwABAgMEBQYHCAkKCwwNDg9abgRXCPtxlvAuVT0Cw6aS2rB4GgzC/AZF/seb4s4szw==";

} // namespace vx::test
