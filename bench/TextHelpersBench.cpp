// Number texts as the frequency list writes them (one DblStr per entry, up to 999 entries), and
// ReplaceText over a long text with many occurrences, as the encyclopedia's "|" line breaks give.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "shell/TextHelpers.h"
#include "tests/support/ReplaceTextOracle.h"
#include "tests/support/ScriptedScreen.h"

namespace {

void BM_DblStrFrequencies(benchmark::State& state) {
    vx::Folders folders{"/nonexistent", "/nonexistent/Data", "/nonexistent/SystemSounds"};
    vx::SystemClock clock;
    vx::test::ScriptedScreen screen; // the log has no file: a line written would land here
    vx::ErrorLog log(folders, clock, screen);
    std::mt19937 rng(1102);
    std::uniform_real_distribution<double> hz(0.01, 2000000.0);
    std::vector<double> values(999);
    for (auto& v : values) v = hz(rng);
    for (auto _ : state)
        for (double v : values) benchmark::DoNotOptimize(vx::DblStr(v, log));
    if (!screen.systemBoxes.empty()) state.SkipWithError("a value could not be written");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_DblStrFrequencies);

void BM_ReplaceTextLineBreaks(benchmark::State& state) {
    std::string text;
    while (text.size() < static_cast<std::size_t>(state.range(0))) text += "Entry text of a program|";
    for (auto _ : state) benchmark::DoNotOptimize(vx::ReplaceText(text, "|", "\r\n", false));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReplaceTextLineBreaks)->Arg(1 << 12)->Arg(1 << 16)->Arg(1 << 20);

// 1 MB side by side with the quadratic form it replaced: "|" by CR LF as the encyclopedia's entries
// need, and CR LF by nothing over a text where each removal forms the next occurrence.
std::string Repeated(const std::string& piece, std::size_t size) {
    std::string text;
    while (text.size() < size) text += piece;
    return text;
}

template <bool linear>
void BM_ReplaceText1MB(benchmark::State& state) {
    const bool cascade = state.range(0) == 1;
    const std::string text = cascade ? Repeated("Entry text of a program\r\r\n\n", 1 << 20) : Repeated("Entry text of a program|", 1 << 20);
    const std::string search = cascade ? "\r\n" : "|", replacement = cascade ? "" : "\r\n";
    for (auto _ : state) {
        if constexpr (linear) benchmark::DoNotOptimize(vx::ReplaceText(text, search, replacement, false));
        else benchmark::DoNotOptimize(vx::test::OracleReplaceText(text, search, replacement, false));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetLabel(cascade ? "CR LF removed, each forming the next" : "| by CR LF");
}
BENCHMARK(BM_ReplaceText1MB<true>)->Name("BM_ReplaceText1MB/linear")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceText1MB<false>)->Name("BM_ReplaceText1MB/quadratic")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
