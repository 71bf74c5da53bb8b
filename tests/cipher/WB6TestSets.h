#pragma once
// Table sets generated in-process for a given AES-256 key, so that the block functions and modes
// can be checked against the published AES vectors.

#include <string>
#include <string_view>

#include "cipher/Codecs.h"
#include "cipher/WB6Core.h"
#include "tools/wb6gen/TableGenerator.h"

namespace vx::test {

inline Bytes HexBytes(std::string_view hex) { return HexDecodingB(hex, false); }

inline Block16 HexBlock(std::string_view hex) {
    const Bytes bytes = HexBytes(hex);
    Block16 block{};
    std::copy_n(bytes.begin(), block.size(), block.begin());
    return block;
}

inline wb6gen::Aes256Key HexKey(std::string_view hex) {
    const Bytes bytes = HexBytes(hex);
    wb6gen::Aes256Key key{};
    std::copy_n(bytes.begin(), key.size(), key.begin());
    return key;
}

inline std::string TableText(wb6gen::SetKind kind, std::string_view keyHex) {
    return Base64EncodingB(wb6gen::BuildBlob(kind, HexKey(keyHex)));
}

// The three sets of one key, with the sources of the application's sets.
struct KeyTableSets {
    explicit KeyTableSets(std::string_view keyHex)
        : decText(TableText(wb6gen::SetKind::Decryption, keyHex)),
          encText(TableText(wb6gen::SetKind::Encryption, keyHex)),
          macText(TableText(wb6gen::SetKind::Mac, keyHex)) {}
    KeyTableSets(const KeyTableSets&) = delete;
    KeyTableSets& operator=(const KeyTableSets&) = delete;

    std::string decText;
    std::string encText;
    std::string macText;
    WB6TableSet dec{std::string(kWB6DecTag), WB6Direction::Decrypt, "modWB6DataDec.EnsureReady",
                    [this] { return decText; }};
    WB6TableSet enc{std::string(kWB6EncTag), WB6Direction::Encrypt, "modWB6DataEnc.EnsureReady",
                    [this] { return encText; }};
    WB6TableSet mac{std::string(kWB6MacTag), WB6Direction::Encrypt, "modWB6Mac.EnsureReady",
                    [this] { return macText; }};
};

} // namespace vx::test
