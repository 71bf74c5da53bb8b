#include <bit>
#include <cstring>

#include "cipher/Codecs.h"
#include "cipher/WB6Core.h"

namespace vx {

// The payload is copied into the tables as raw little-endian words.
static_assert(std::endian::native == std::endian::little, "table blobs hold little-endian words");

WB6TableSet::WB6TableSet(std::string tag, WB6Direction direction, std::string errorSource,
                         TextSource text)
    : m_Tag(std::move(tag)), m_Direction(direction), m_ErrorSource(std::move(errorSource)),
      m_Text(std::move(text)) {}

void WB6TableSet::EnsureReady() {
    if (m_Ready) return;
    Bytes blob = WB6_Base64Decode(m_Text());
    const bool valid = blob.size() == kWB6BlobSize &&
                       std::memcmp(blob.data(), m_Tag.data(), 4) == 0 && blob[4] == kWB6Format &&
                       WB6_ReadInt32LE(blob, 24) == static_cast<std::int32_t>(kWB6PayloadSize) &&
                       static_cast<std::uint32_t>(WB6_ReadInt32LE(blob, 28)) ==
                           WB6_Crc32(blob, kWB6HeaderSize, kWB6PayloadSize);
    if (!valid) {
        WB6_WipeBytes(blob);
        throw CipherError(2820, m_ErrorSource,
                          "Generated white-box table data is corrupt or from the wrong build.");
    }
    m_RoundTables.resize(kWB6RoundTableWords);
    std::memcpy(m_RoundTables.data(), blob.data() + kWB6HeaderSize, 4 * kWB6RoundTableWords);
    m_FinalTable.assign(blob.begin() + kWB6FinalTableOffset, blob.end());
    WB6_WipeBytes(blob);
    m_Ready = true;
}

void WB6TableSet::Block(const Block16& in, Block16& out) {
    EnsureReady();
    const int d = m_Direction == WB6Direction::Encrypt ? 1 : 3; // +1 or -1, mod 4
    const std::uint32_t* t = m_RoundTables.data();
    Block16 s = in;
    Block16 next;
    for (int r = 0; r < 13; ++r) {
        for (int j = 0; j < 4; ++j) {
            std::uint32_t w = 0;
            for (int i = 0; i < 4; ++i) {
                const int c = (j + d * i) & 3;
                w ^= t[256 * (16 * r + 4 * j + i) + s[4 * c + i]];
            }
            for (int k = 0; k < 4; ++k) next[4 * j + k] = static_cast<std::uint8_t>(w >> (8 * k));
        }
        s = next;
    }
    Block16 result;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const int c = (j + d * i) & 3;
            result[4 * j + i] = m_FinalTable[256 * (4 * j + i) + s[4 * c + i]];
        }
    out = result;
    WipeBlock16(s);
    WipeBlock16(next);
    WipeBlock16(result);
}

bool WB6SelfTest(WB6TableSet& set, std::string_view inputHex, std::string_view expectedHex) {
    Bytes input = HexDecodingB(inputHex, false);
    Bytes expected = HexDecodingB(expectedHex, false);
    Block16 in{};
    Block16 out{};
    std::memcpy(in.data(), input.data(), std::min(input.size(), in.size()));
    set.Block(in, out);
    std::uint8_t diff = input.size() == 16 && expected.size() == 16 ? 0 : 1;
    for (std::size_t k = 0; k < out.size(); ++k)
        diff |= static_cast<std::uint8_t>(out[k] ^ (k < expected.size() ? expected[k] : 0));
    WipeBlock16(in);
    WipeBlock16(out);
    return diff == 0;
}

} // namespace vx
