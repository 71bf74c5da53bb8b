/*
 * Implements the AES-256 operations the table generator needs. The S-box and its inverse are
 * computed once, on first use, from field inverses and the affine map. GfMul drives the S-box, the
 * key expansion and the column mixing, and EncryptBlock chains these into the 14 rounds.
 */
#include "tools/wb6gen/Aes256.h"

#include <algorithm>

namespace vx::wb6gen {

namespace {

struct SBoxes {
    std::array<std::uint8_t, 256> forward{};
    std::array<std::uint8_t, 256> inverse{};

    SBoxes() {
        for (int x = 0; x < 256; ++x) {
            std::uint8_t inv = 0;
            for (int y = 1; y < 256 && x != 0; ++y)
                if (GfMul(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)) == 1) {
                    inv = static_cast<std::uint8_t>(y);
                    break;
                }
            unsigned s = inv;
            // Adds inv rotated left by 1 to 4 bits. Bits pushed past bit 7 are cut off by the mask
            // below.
            for (int k = 1; k <= 4; ++k) s ^= static_cast<unsigned>((inv << k) | (inv >> (8 - k)));
            const auto value = static_cast<std::uint8_t>((s ^ 0x63u) & 0xFFu);
            forward[static_cast<std::size_t>(x)] = value;
            inverse[value] = static_cast<std::uint8_t>(x);
        }
    }
};

const SBoxes& Boxes() {
    static const SBoxes boxes;
    return boxes;
}

Block16 MixWith(const Block16& block, const std::uint8_t (&m)[4][4]) noexcept {
    Block16 out{};
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 4; ++k) {
            std::uint8_t v = 0;
            // Byte 4c + i is row i of column c, and output row k sums m[k][i] times row i.
            for (int i = 0; i < 4; ++i) v ^= GfMul(m[k][i], block[4 * c + i]);
            out[4 * c + k] = v;
        }
    return out;
}

constexpr std::uint8_t kMix[4][4] = {{2, 3, 1, 1}, {1, 2, 3, 1}, {1, 1, 2, 3}, {3, 1, 1, 2}};
constexpr std::uint8_t kInvMix[4][4] = {{14, 11, 13, 9}, {9, 14, 11, 13}, {13, 9, 14, 11}, {11, 13, 9, 14}};

} // namespace

std::uint8_t GfMul(std::uint8_t a, std::uint8_t b) noexcept {
    std::uint8_t product = 0;
    while (b != 0) {
        if (b & 1) product ^= a;
        // Doubles a and reduces by 0x1B when the top bit shifts out, so GfMul(2, 0x80) gives 0x1B.
        a = static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1B : 0));
        b >>= 1;
    }
    return product;
}

std::uint8_t SBox(std::uint8_t x) noexcept { return Boxes().forward[x]; }
std::uint8_t InvSBox(std::uint8_t x) noexcept { return Boxes().inverse[x]; }

RoundKeys ExpandKey(const Aes256Key& key) {
    std::array<std::uint8_t, 4 * 60> w{};
    std::copy(key.begin(), key.end(), w.begin());
    std::uint8_t rcon = 1;
    for (std::size_t i = 8; i < 60; ++i) {
        std::uint8_t t[4] = {w[4 * i - 4], w[4 * i - 3], w[4 * i - 2], w[4 * i - 1]};
        // Every eighth word is rotated, substituted and given rcon. AES-256 also substitutes the
        // word four places after it.
        if (i % 8 == 0) {
            const std::uint8_t first = t[0];
            t[0] = static_cast<std::uint8_t>(SBox(t[1]) ^ rcon);
            t[1] = SBox(t[2]);
            t[2] = SBox(t[3]);
            t[3] = SBox(first);
            rcon = GfMul(rcon, 2);
        } else if (i % 8 == 4) {
            for (auto& b : t) b = SBox(b);
        }
        for (std::size_t k = 0; k < 4; ++k) w[4 * i + k] = static_cast<std::uint8_t>(w[4 * (i - 8) + k] ^ t[k]);
    }
    RoundKeys keys{};
    for (std::size_t r = 0; r < keys.size(); ++r)
        std::copy_n(w.begin() + static_cast<std::ptrdiff_t>(16 * r), 16, keys[r].begin());
    return keys;
}

Block16 MixColumns(const Block16& block) noexcept { return MixWith(block, kMix); }
Block16 InvMixColumns(const Block16& block) noexcept { return MixWith(block, kInvMix); }

Block16 EncryptBlock(const RoundKeys& keys, const Block16& plain) noexcept {
    Block16 s = plain;
    for (int k = 0; k < 16; ++k) s[k] ^= keys[0][k];
    for (std::size_t r = 1; r <= 14; ++r) {
        Block16 shifted{};
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < 4; ++i) shifted[4 * c + i] = SBox(s[4 * ((c + i) % 4) + i]);
        // The 14th round leaves out the column mixing.
        s = r < 14 ? MixColumns(shifted) : shifted;
        for (int k = 0; k < 16; ++k) s[k] ^= keys[r][k];
    }
    return s;
}

} // namespace vx::wb6gen
