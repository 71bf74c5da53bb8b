// Base64 decoding speed on a 2 MB text, as a database of many lines would feed it.

#include <benchmark/benchmark.h>

#include <random>

#include "cipher/Codecs.h"

namespace {

const std::string& TwoMegabyteText() {
    // Built once on first call and shared by all three benchmarks, so making the text never falls
    // inside their timing.
    static const std::string text = [] {
        vx::Bytes bytes(3 * 1024 * 1024 / 2); // 1.5 MB of bytes give 2 MB of Base64
        // A fixed seed gives the same bytes, and so the same text, on every run.
        std::mt19937 rng(2101);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
        return vx::Base64EncodingB(bytes);
    }();
    return text;
}

void DecodeBase64(benchmark::State& state, bool lenient) {
    const std::string& text = TwoMegabyteText();
    for (auto _ : state) benchmark::DoNotOptimize(vx::Base64DecodingB(text, lenient));
    // Throughput is counted in Base64 characters read, 2 MB per iteration.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_Base64DecodeStrict(benchmark::State& state) { DecodeBase64(state, false); }
void BM_Base64DecodeLenient(benchmark::State& state) { DecodeBase64(state, true); }

void BM_Base64Encode(benchmark::State& state) {
    // Decoding the shared text gives back the 1.5 MB of bytes, so encoding's throughput is counted
    // on raw bytes rather than on text.
    const vx::Bytes bytes = vx::Base64DecodingB(TwoMegabyteText(), false);
    for (auto _ : state) benchmark::DoNotOptimize(vx::Base64EncodingB(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

} // namespace

BENCHMARK(BM_Base64DecodeStrict)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64DecodeLenient)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64Encode)->Unit(benchmark::kMillisecond);
