#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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
    if (Ready()) return;
    const std::lock_guard lock(m_Loading);
    if (Ready()) return;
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
    m_FinalTable.resize(kWB6FinalTableSize + 3); // the vector path reads each final entry as a word
    WB6_WipeBytes(blob);
    m_Ready.store(true, std::memory_order_release);
}

namespace {

constexpr std::size_t kRoundWords = 16 * 256; // the round tables of one round
constexpr std::size_t kInterleave = 4;        // independent blocks worked on side by side

// Runs N independent blocks through the rounds, side by side, so that the table lookups of one
// block wait in the shadow of another's. A column is a little-endian word, row 0 its low byte.
template <WB6Direction Direction, std::size_t N>
void RunBlocks(const std::uint32_t* t, const std::uint8_t* f, const std::uint8_t* in, std::uint8_t* out) noexcept {
    constexpr unsigned d = Direction == WB6Direction::Encrypt ? 1 : 3; // +1 or -1, mod 4
    std::uint32_t s[N][4];
    std::uint32_t next[N][4];
#pragma GCC unroll 16
    for (std::size_t b = 0; b < N; ++b)
#pragma GCC unroll 4
        for (unsigned c = 0; c < 4; ++c) std::memcpy(&s[b][c], in + 16 * b + 4 * c, 4);
    for (int r = 0; r < 13; ++r, t += kRoundWords) {
#pragma GCC unroll 16
        for (std::size_t b = 0; b < N; ++b)
#pragma GCC unroll 4
            for (unsigned j = 0; j < 4; ++j) {
                const std::uint32_t* tj = t + 1024 * j;
                // Two XORs deep rather than three: the round waits on its slowest lookup.
                next[b][j] = (tj[s[b][j] & 0xFF] ^ tj[256 + ((s[b][(j + d) & 3] >> 8) & 0xFF)]) ^
                             (tj[512 + ((s[b][(j + 2 * d) & 3] >> 16) & 0xFF)] ^
                              tj[768 + (s[b][(j + 3 * d) & 3] >> 24)]);
            }
#pragma GCC unroll 16
        for (std::size_t b = 0; b < N; ++b)
#pragma GCC unroll 4
            for (unsigned j = 0; j < 4; ++j) s[b][j] = next[b][j];
    }
#pragma GCC unroll 16
    for (std::size_t b = 0; b < N; ++b)
#pragma GCC unroll 4
        for (unsigned j = 0; j < 4; ++j)
#pragma GCC unroll 4
            for (unsigned i = 0; i < 4; ++i)
                out[16 * b + 4 * j + i] = f[256 * (4 * j + i) + ((s[b][(j + d * i) & 3] >> (8 * i)) & 0xFF)];
    SecureZero(s, sizeof s);
    SecureZero(next, sizeof next);
}

// The last count blocks, count below kInterleave, side by side as well.
template <WB6Direction Direction, std::size_t N = kInterleave - 1>
void RunRest(const std::uint32_t* t, const std::uint8_t* f, const std::uint8_t* in, std::uint8_t* out,
             std::size_t count) noexcept {
    if constexpr (N > 0) {
        if (count == N) return RunBlocks<Direction, N>(t, f, in, out);
        RunRest<Direction, N - 1>(t, f, in, out, count);
    }
}

template <WB6Direction Direction>
void RunAll(const std::uint32_t* t, const std::uint8_t* f, const std::uint8_t* in, std::uint8_t* out,
            std::size_t count) noexcept {
    for (; count >= kInterleave; count -= kInterleave, in += 16 * kInterleave, out += 16 * kInterleave)
        RunBlocks<Direction, kInterleave>(t, f, in, out);
    RunRest<Direction>(t, f, in, out, count);
}

#if defined(__x86_64__)
#define VX_WIDE_BLOCKS 1

constexpr std::size_t kWideGroup = 256; // blocks that go through a round before the next round
constexpr std::size_t kWideFrom = 8;   // fewer blocks wait on the gathers: the scalar rounds are quicker

// The byte of the state that the lookup of output column j, row i reads: row i of input column
// j + i (encryption) or j - i (decryption).
constexpr std::uint8_t SourceByte(WB6Direction direction, unsigned j, unsigned i) {
    const unsigned d = direction == WB6Direction::Encrypt ? 1 : 3;
    return static_cast<std::uint8_t>(4 * ((j + d * i) & 3) + i);
}

// Many blocks through the tables a round at a time, one gather of sixteen table words per block
// and round: a round's tables are read by every block of the group while they are in the nearest
// cache. Lane 4i + j of a round's gather holds the word of output column j, row i, so the XOR of
// the four 128-bit quarters is the next state; lane 4j + i of the final gather is output byte
// 4j + i.
template <WB6Direction Direction>
__attribute__((target("avx512f,avx512bw,avx512vl"))) void RunWide(const std::uint32_t* t, const std::uint8_t* f,
                                                                   const std::uint8_t* in, std::uint8_t* out,
                                                                   std::size_t count) noexcept {
    alignas(16) std::uint8_t roundBytes[16];
    alignas(16) std::uint8_t finalBytes[16];
    alignas(64) std::uint32_t roundOffsets[16];
    alignas(64) std::uint32_t finalOffsets[16];
    for (unsigned i = 0; i < 4; ++i)
        for (unsigned j = 0; j < 4; ++j) {
            roundBytes[4 * i + j] = SourceByte(Direction, j, i);
            roundOffsets[4 * i + j] = 256 * (4 * j + i);
            finalBytes[4 * j + i] = SourceByte(Direction, j, i);
            finalOffsets[4 * j + i] = 256 * (4 * j + i);
        }
    const __m128i roundPick = _mm_load_si128(reinterpret_cast<const __m128i*>(roundBytes));
    const __m128i finalPick = _mm_load_si128(reinterpret_cast<const __m128i*>(finalBytes));
    const __m512i roundAt = _mm512_load_si512(roundOffsets);
    const __m512i finalAt = _mm512_load_si512(finalOffsets);
    // The masked forms, all lanes on: the plain ones leave GCC 12 warning of undefined sources.
    const __mmask16 kAll = 0xFFFF;
    const __m512i zero = _mm512_setzero_si512();
    __m128i s[kWideGroup];
    for (; count > 0;) {
        const std::size_t n = std::min(count, kWideGroup);
        for (std::size_t b = 0; b < n; ++b) s[b] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * b));
        const std::uint32_t* round = t;
        for (int r = 0; r < 13; ++r, round += kRoundWords)
            for (std::size_t b = 0; b < n; ++b) {
                const __m512i at =
                    _mm512_add_epi32(_mm512_maskz_cvtepu8_epi32(kAll, _mm_shuffle_epi8(s[b], roundPick)), roundAt);
                const __m512i words = _mm512_mask_i32gather_epi32(zero, kAll, at, round, 4);
                const __m256i half = _mm256_xor_si256(_mm512_maskz_extracti64x4_epi64(0xF, words, 0),
                                                      _mm512_maskz_extracti64x4_epi64(0xF, words, 1));
                s[b] = _mm_xor_si128(_mm256_castsi256_si128(half), _mm256_extracti128_si256(half, 1));
            }
        for (std::size_t b = 0; b < n; ++b) {
            const __m512i at =
                _mm512_add_epi32(_mm512_maskz_cvtepu8_epi32(kAll, _mm_shuffle_epi8(s[b], finalPick)), finalAt);
            const __m512i entries = _mm512_mask_i32gather_epi32(zero, kAll, at, f, 1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * b), _mm512_maskz_cvtepi32_epi8(kAll, entries));
        }
        count -= n;
        in += 16 * n;
        out += 16 * n;
    }
    SecureZero(s, sizeof s);
}

bool WideBlocksAvailable() noexcept {
    static const bool available = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                  __builtin_cpu_supports("avx512vl");
    return available;
}
#endif

} // namespace

void WB6TableSet::Block(const Block16& in, Block16& out) { Blocks(in.data(), out.data(), 1); }

void WB6TableSet::Blocks(const std::uint8_t* in, std::uint8_t* out, std::size_t count) {
    EnsureReady();
#ifdef VX_WIDE_BLOCKS
    if (count >= kWideFrom && WideBlocksAvailable()) {
        if (m_Direction == WB6Direction::Encrypt)
            RunWide<WB6Direction::Encrypt>(m_RoundTables.data(), m_FinalTable.data(), in, out, count);
        else
            RunWide<WB6Direction::Decrypt>(m_RoundTables.data(), m_FinalTable.data(), in, out, count);
        return;
    }
#endif
    PortableBlocks(in, out, count);
}

void WB6TableSet::PortableBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t count) {
    EnsureReady();
    if (m_Direction == WB6Direction::Encrypt)
        RunAll<WB6Direction::Encrypt>(m_RoundTables.data(), m_FinalTable.data(), in, out, count);
    else
        RunAll<WB6Direction::Decrypt>(m_RoundTables.data(), m_FinalTable.data(), in, out, count);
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
