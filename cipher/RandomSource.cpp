/*
 * Supplies random bytes from the kernel through getrandom, with no descriptor to hold.
 */
#include "cipher/RandomSource.h"

#include <sys/random.h>

#include <cerrno>

namespace vx {
namespace {

// getrandom(2) needs no descriptor: opening only asks whether the kernel offers the call.
class KernelRandomSource final : public RandomSource {
public:
    bool Open(std::uint32_t& errorCode) override {
        char probe;
        // EAGAIN from the non-blocking probe only means the pool is not yet seeded. The call
        // exists, and Fill blocks until the pool is ready.
        if (getrandom(&probe, 0, GRND_NONBLOCK) >= 0 || errno == EAGAIN) return true;
        errorCode = static_cast<std::uint32_t>(errno);
        return false;
    }

    bool Fill(std::uint8_t* data, std::size_t count, std::uint32_t& errorCode) override {
        while (count > 0) {
            const ssize_t got = getrandom(data, count, 0);
            if (got < 0) {
                // Interrupted calls are retried, and short reads advance the pointer until all
                // count bytes are written.
                if (errno == EINTR) continue;
                errorCode = static_cast<std::uint32_t>(errno);
                return false;
            }
            data += got;
            count -= static_cast<std::size_t>(got);
        }
        return true;
    }

    void Close() noexcept override {}
};

} // namespace

std::unique_ptr<RandomSource> MakeSystemRandomSource() { return std::make_unique<KernelRandomSource>(); }

} // namespace vx
