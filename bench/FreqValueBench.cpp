// Deciphering single frequency values, as a run list of up to 999 entries asks for them one by one:
// a FREQ2 token costs ten keyed masks, a tilde token one pass over the table.

#include <benchmark/benchmark.h>

#include "cipher/FreqDigits.h"

namespace {

void BM_FreqDecryptFreq2Token(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(vx::FreqDecryptText("`00421234567.125"));
}

void BM_FreqDecryptTildeToken(benchmark::State& state) {
    const std::string token = vx::FreqEncryptText("1234567.125");
    for (auto _ : state) benchmark::DoNotOptimize(vx::FreqDecryptText(token));
}

} // namespace

BENCHMARK(BM_FreqDecryptFreq2Token)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreqDecryptTildeToken)->Unit(benchmark::kMicrosecond);
