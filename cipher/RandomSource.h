#pragma once
// The random-bytes seam: where the initialisation vectors of the cipher object come from.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vx {

class RandomSource {
public:
    virtual ~RandomSource() = default;

    // Opens the source; false, with the platform's error code, when it cannot be opened.
    virtual bool Open(std::uint32_t& errorCode) = 0;

    // Fills all count bytes with cryptographically strong random bytes; false, with the platform's
    // error code, when it cannot.
    virtual bool Fill(std::uint8_t* data, std::size_t count, std::uint32_t& errorCode) = 0;

    // Closes the source; nothing is reported.
    virtual void Close() noexcept = 0;
};

// The kernel's random generator, getrandom(2).
std::unique_ptr<RandomSource> MakeSystemRandomSource();

} // namespace vx
