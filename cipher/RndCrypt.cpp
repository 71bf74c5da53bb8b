#include "cipher/RndCrypt.h"

#include "cipher/Codecs.h"

namespace vx {

// Declarations first; the definitions follow once the block modes have landed.
WhiteBoxModules WhiteBoxModules::ThisBuild() { return {}; }
RndCrypt::RndCrypt() : RndCrypt(MakeSystemRandomSource()) {}
RndCrypt::RndCrypt(std::unique_ptr<RandomSource> source) : RndCrypt(std::move(source), WhiteBoxModules::ThisBuild()) {}
RndCrypt::RndCrypt(std::unique_ptr<RandomSource> source, WhiteBoxModules modules)
    : m_Modules(std::move(modules)), m_Source(std::move(source)) {}
RndCrypt::~RndCrypt() = default;
std::string RndCrypt::EncryptLine(std::string_view) { return {}; }
std::string RndCrypt::DecryptLine(std::string_view) { return {}; }
std::string RndCrypt::WhiteBoxBuildID() { return {}; }
bool RndCrypt::WhiteBoxSelfTest() { return false; }
std::int16_t RndCrypt::EncryptedLineVersion(std::string_view) { return 0; }
std::string RndCrypt::RndCryptLevel2(std::string_view, std::int32_t, std::int32_t, bool) { return {}; }
std::string RndCrypt::RndCryptLegacy() {
    throw CipherError(2801, "clsRndCrypt.RndCrypt", "RndCrypt is disabled in v6. Use RndCryptLevel2.");
}
std::string RndCrypt::RndCryptB() {
    throw CipherError(2802, "clsRndCrypt.RndCryptB", "RndCryptB is disabled in v6. Use RndCryptLevel2.");
}
std::string RndCrypt::Base64EncodingB(const Bytes& StrIn) const { return vx::Base64EncodingB(StrIn); }
Bytes RndCrypt::Base64DecodingB(std::string_view text, bool removeInvalidChars) const {
    return vx::Base64DecodingB(text, removeInvalidChars);
}
std::string RndCrypt::FrequencyPRFHex(std::string_view) { return std::string(32, '0'); }

} // namespace vx
