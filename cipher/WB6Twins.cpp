/*
 * Gives each generated table set (decryption, encryption, and an encrypt-direction set for the
 * MAC) one function-local table set, built on first call, whose text source joins that module's
 * pieces, so the text is only assembled and decoded when a block first needs it. Each self-test
 * runs its module's known-answer pair through the same set the block functions use, so it also
 * loads the tables and throws the corrupt-data error if they fail their checks.
 */
#include "cipher/WB6Core.h"
#include "cipher/WB6Generated.h"

namespace vx {

namespace {

// The reservation is only a size hint: pieces of any length are still appended whole and in order.
std::string JoinPieces(const WB6GeneratedModule& module) {
    std::string text;
    text.reserve(kWB6PieceCount * kWB6PieceLength);
    for (std::size_t k = 0; k < kWB6PieceCount; ++k) text += module.pieces[k];
    return text;
}

} // namespace

WB6TableSet& WB6DataDec() {
    static WB6TableSet set(std::string(kWB6DecTag), WB6Direction::Decrypt, "modWB6DataDec.EnsureReady", WB6DecTableBase64);
    return set;
}

WB6TableSet& WB6DataEnc() {
    static WB6TableSet set(std::string(kWB6EncTag), WB6Direction::Encrypt, "modWB6DataEnc.EnsureReady", WB6EncTableBase64);
    return set;
}

// Encrypt direction under its own tag: its blob must carry kWB6MacTag, not the encryption tag.
WB6TableSet& WB6Mac() {
    static WB6TableSet set(std::string(kWB6MacTag), WB6Direction::Encrypt, "modWB6Mac.EnsureReady", WB6MacTableBase64);
    return set;
}

std::string WB6DecBuildID() { return kWB6DataDecModule.buildId; }
std::string WB6EncBuildID() { return kWB6DataEncModule.buildId; }
std::string WB6MacBuildID() { return kWB6MacModule.buildId; }

bool WB6DecSelfTest() {
    return WB6SelfTest(WB6DataDec(), kWB6DataDecModule.selfTestInput, kWB6DataDecModule.selfTestExpected);
}
bool WB6EncSelfTest() {
    return WB6SelfTest(WB6DataEnc(), kWB6DataEncModule.selfTestInput, kWB6DataEncModule.selfTestExpected);
}
bool WB6MacSelfTest() {
    return WB6SelfTest(WB6Mac(), kWB6MacModule.selfTestInput, kWB6MacModule.selfTestExpected);
}

void WB6DecryptBlock(const Block16& in, Block16& out) { WB6DataDec().Block(in, out); }
void WB6EncryptBlock(const Block16& in, Block16& out) { WB6DataEnc().Block(in, out); }
void WB6MacEncryptBlock(const Block16& in, Block16& out) { WB6Mac().Block(in, out); }

// These are the sets' text sources, called while loading; each call rebuilds the whole joined
// text.
std::string WB6DecTableBase64() { return JoinPieces(kWB6DataDecModule); }
std::string WB6EncTableBase64() { return JoinPieces(kWB6DataEncModule); }
std::string WB6MacTableBase64() { return JoinPieces(kWB6MacModule); }

} // namespace vx
