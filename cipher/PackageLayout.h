#pragma once
// Where the parts of a package stand, for the one-line and the batch path alike: the header, the
// IV, the ciphertext (a positive multiple of 16 bytes) and the tag over all bytes before it.

#include <cstddef>
#include <cstdint>

namespace vx {

inline constexpr std::size_t kPackageHeaderSize = 4;
inline constexpr std::uint8_t kPackageHeader[kPackageHeaderSize] = {'R', 'C', '3', 3};
inline constexpr std::size_t kPackageIvSize = 16;
inline constexpr std::size_t kPackageTagSize = 16;
inline constexpr std::size_t kPackageOverhead = kPackageHeaderSize + kPackageIvSize + kPackageTagSize;
inline constexpr std::size_t kSmallestPackage = kPackageOverhead + 16; // one ciphertext block

} // namespace vx
