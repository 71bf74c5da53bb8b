#include "cipher/RandomSource.h"

namespace vx {
namespace {
class Stub final : public RandomSource {
    bool Open(std::uint32_t&) override { return true; }
    bool Fill(std::uint8_t*, std::size_t, std::uint32_t&) override { return true; }
    void Close() noexcept override {}
};
} // namespace
std::unique_ptr<RandomSource> MakeSystemRandomSource() { return std::make_unique<Stub>(); }
} // namespace vx
