// Cost of the table sets and the block modes: the one-time load of a set, one block, and the CBC
// and CMAC work of a typical database line.

#include <benchmark/benchmark.h>

#include "cipher/R6Modes.h"
#include "cipher/WB6Core.h"

namespace {

void BM_WB6Load(benchmark::State& state) {
    const std::string text = vx::WB6EncTableBase64();
    for (auto _ : state) {
        vx::WB6TableSet set(std::string(vx::kWB6EncTag), vx::WB6Direction::Encrypt, "bench", [&] { return text; });
        set.EnsureReady();
        benchmark::DoNotOptimize(set.Ready());
    }
}
BENCHMARK(BM_WB6Load)->Unit(benchmark::kMillisecond);

void BM_WB6Block(benchmark::State& state) {
    vx::Block16 block{};
    vx::WB6EncryptBlock(block, block);
    for (auto _ : state) {
        vx::WB6EncryptBlock(block, block);
        benchmark::DoNotOptimize(block);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 16);
}
BENCHMARK(BM_WB6Block);

void BM_R6LineModes(benchmark::State& state) {
    vx::R6Modes modes;
    const vx::Bytes iv(16, 0x42);
    const vx::Bytes plain(static_cast<std::size_t>(state.range(0)), 0x61);
    for (auto _ : state) {
        const vx::Bytes cipher = modes.R6CbcEncrypt(plain, iv);
        const vx::Bytes tag = modes.R6Cmac(cipher);
        benchmark::DoNotOptimize(modes.R6CbcDecrypt(cipher, iv));
        benchmark::DoNotOptimize(tag);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_R6LineModes)->Arg(200)->Arg(4096);

} // namespace
