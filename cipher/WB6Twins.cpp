#include "cipher/WB6Core.h"

namespace vx {

// Placeholder until the table generator runs at build time: empty texts fail every load with 2820.
WB6TableSet& WB6DataDec() {
    static WB6TableSet set("W6D1", WB6Direction::Decrypt, "modWB6DataDec.EnsureReady", [] { return std::string(); });
    return set;
}
WB6TableSet& WB6DataEnc() {
    static WB6TableSet set("W6E1", WB6Direction::Encrypt, "modWB6DataEnc.EnsureReady", [] { return std::string(); });
    return set;
}
WB6TableSet& WB6Mac() {
    static WB6TableSet set("W6M1", WB6Direction::Encrypt, "modWB6Mac.EnsureReady", [] { return std::string(); });
    return set;
}

std::string WB6DecBuildID() { return {}; }
std::string WB6EncBuildID() { return {}; }
std::string WB6MacBuildID() { return {}; }
bool WB6DecSelfTest() { return WB6SelfTest(WB6DataDec(), "", ""); }
bool WB6EncSelfTest() { return WB6SelfTest(WB6DataEnc(), "", ""); }
bool WB6MacSelfTest() { return WB6SelfTest(WB6Mac(), "", ""); }
void WB6DecryptBlock(const Block16& in, Block16& out) { WB6DataDec().Block(in, out); }
void WB6EncryptBlock(const Block16& in, Block16& out) { WB6DataEnc().Block(in, out); }
void WB6MacEncryptBlock(const Block16& in, Block16& out) { WB6Mac().Block(in, out); }
std::string WB6DecTableBase64() { return WB6DataDec().TableBase64(); }
std::string WB6EncTableBase64() { return WB6DataEnc().TableBase64(); }
std::string WB6MacTableBase64() { return WB6Mac().TableBase64(); }

} // namespace vx
