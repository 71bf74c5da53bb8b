#pragma once
// The table-driven 16-byte block cipher. Its keys exist only folded into three table sets that the
// table generator writes at build time; this module loads, checks and runs them.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "cipher/Bytes.h"

namespace vx {

// Layout of a table blob; every multi-byte integer is little-endian.
inline constexpr std::size_t kWB6BlobSize = 217120;
inline constexpr std::size_t kWB6HeaderSize = 32;
inline constexpr std::size_t kWB6PayloadSize = 217088;
inline constexpr std::size_t kWB6RoundTableWords = 53248; // 13 rounds x 16 positions x 256
inline constexpr std::size_t kWB6FinalTableSize = 4096;   // 16 positions x 256
inline constexpr std::size_t kWB6FinalTableOffset = kWB6HeaderSize + 4 * kWB6RoundTableWords;
inline constexpr std::uint8_t kWB6Format = 6;
inline constexpr std::size_t kWB6PieceCount = 414;        // pieces of the table text
inline constexpr std::size_t kWB6PieceLength = 700;
inline constexpr std::string_view kWB6DecTag = "W6D1";
inline constexpr std::string_view kWB6EncTag = "W6E1";
inline constexpr std::string_view kWB6MacTag = "W6M1";

// --- Loader helpers ---------------------------------------------------------------------------

// Strict Base64 of the table texts: no character is skipped and "=" counts as 0 wherever it
// stands. Raises 2810 (length not a multiple of 4) and 2811 (character outside the alphabet).
Bytes WB6_Base64Decode(std::string_view text);
void WB6_InitBase64Table();

// CRC-32 of IEEE 802.3 over count bytes from start; the range must lie inside the bytes.
std::uint32_t WB6_Crc32(const Bytes& bytes, std::size_t start, std::size_t count);
void WB6_InitCrc32Table();

// The four bytes at offset as a signed little-endian integer; they must lie inside the bytes.
std::int32_t WB6_ReadInt32LE(const Bytes& bytes, std::size_t offset);

constexpr std::uint32_t WB6_ShiftRight1(std::uint32_t value) noexcept { return value >> 1; }
constexpr std::uint32_t WB6_ShiftRight8(std::uint32_t value) noexcept { return value >> 8; }

// Zeroes every byte, then empties the sequence.
void WB6_WipeBytes(Bytes& bytes) noexcept;

// --- Table sets -------------------------------------------------------------------------------

enum class WB6Direction {
    Encrypt, // row i of output column j from input column j + i
    Decrypt, // row i of output column j from input column j - i
};

// One table set: loaded and checked on the first block, read-only afterwards. A failed load leaves
// the set unloaded, so every later block repeats the whole load. Threads may share a set: one of
// them loads it while the others wait.
class WB6TableSet {
public:
    using TextSource = std::function<std::string()>;

    // tag: the four ASCII characters the blob must begin with; errorSource: the source of 2820.
    WB6TableSet(std::string tag, WB6Direction direction, std::string errorSource, TextSource text);

    // Raises 2810, 2811 (table text) and 2820 (blob corrupt or of another set).
    void EnsureReady();
    bool Ready() const noexcept { return m_Ready.load(std::memory_order_acquire); }

    // Runs the block function; in and out may be the same block.
    void Block(const Block16& in, Block16& out);
    // Runs the block function on count consecutive blocks of 16 bytes, each on its own (no
    // chaining); out may be in itself.
    // Many blocks go fastest at once: a processor with 512-bit vectors runs up to 256 side by side.
    void Blocks(const std::uint8_t* in, std::uint8_t* out, std::size_t count);
    // The same without the vector instructions of the processor, for tests that compare the two.
    void PortableBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t count);

private:
    std::string m_Tag;
    WB6Direction m_Direction;
    std::string m_ErrorSource;
    TextSource m_Text;
    std::vector<std::uint32_t> m_RoundTables;
    std::vector<std::uint8_t> m_FinalTable;
    std::mutex m_Loading;
    std::atomic<bool> m_Ready = false;
};

// Runs the block function on the 16 bytes of inputHex and compares the result with expectedHex in
// constant time. Errors of the load pass to the caller.
bool WB6SelfTest(WB6TableSet& set, std::string_view inputHex, std::string_view expectedHex);

// --- The three table sets of this build -------------------------------------------------------

WB6TableSet& WB6DataDec(); // decryption set, tag "W6D1"
WB6TableSet& WB6DataEnc(); // encryption set, tag "W6E1"
WB6TableSet& WB6Mac();     // MAC set (encryption shape), tag "W6M1"

// The build identifier (32 upper-case hexadecimal digits), the same in the three sets of one build.
std::string WB6DecBuildID();
std::string WB6EncBuildID();
std::string WB6MacBuildID();

bool WB6DecSelfTest();
bool WB6EncSelfTest();
bool WB6MacSelfTest();

void WB6DecryptBlock(const Block16& in, Block16& out);
void WB6EncryptBlock(const Block16& in, Block16& out);
void WB6MacEncryptBlock(const Block16& in, Block16& out);

std::string WB6DecTableBase64();
std::string WB6EncTableBase64();
std::string WB6MacTableBase64();

} // namespace vx
