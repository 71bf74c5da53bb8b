#include "cipher/Codecs.h"

namespace vx {

std::string Base64EncodingB(const Bytes&) { return {}; }
Bytes Base64DecodingB(std::string_view, bool) { return {}; }
Bytes HexDecodingB(std::string_view, bool) { return {}; }
std::string EncodeBytes(const Bytes&, std::int32_t) { return {}; }
Bytes DecodeBytes(std::string_view, std::int32_t, bool) { return {}; }
std::int32_t ByteCount(const Bytes& bytes) noexcept { return static_cast<std::int32_t>(bytes.size()); }
bool ConstantTimeEqual(const Bytes&, const Bytes&) noexcept { return false; }
void WipeBlock16(Block16& block) noexcept { SecureZero(block.data(), block.size()); }
void WipeBytes(Bytes& bytes) noexcept {
    SecureZero(bytes.data(), bytes.size());
    Bytes().swap(bytes);
}

} // namespace vx
