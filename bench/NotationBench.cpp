// Converting a frequency list of 1,000 mixed notations to Hz, as a transfer does before it encodes
// each line for the generator; and the formula mass alone, which the list rebuild computes for
// every bracketed formula.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "cipher/FreqDigits.h"
#include "database/FormulaMass.h"
#include "database/FrequencyNotation.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ScriptedScreen.h"

namespace {

std::vector<std::string> MixedFrequencyList(std::size_t count) {
    const std::vector<std::string> kinds = {
        "727.5", "  20000 ", "1000-2000", "L650", "L532.1-L700", "B1000", "B1001L", "B4639221R", "B16569m",
        "M180.06", "M58.44T+", "(g)", "(-w)", "{A}", "{-C}", "[C6H12O6]", "[C8H10N4O2]", "T+880", "5000T-",
    };
    std::mt19937 rng(3106);
    std::uniform_int_distribution<std::size_t> pick(0, kinds.size() - 1);
    std::vector<std::string> list;
    list.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& notation = kinds[pick(rng)];
        // One line in five enciphered, as the run list writes the values of the DNA and MW databases.
        list.push_back(i % 5 == 4 ? vx::FreqEncryptText(notation) : notation);
    }
    return list;
}

void BM_ConvDbaseFreqMixedList(benchmark::State& state) {
    const auto list = MixedFrequencyList(1000);
    const vx::NotationConstants constants;
    const vx::Folders folders{"/nonexistent", "/nonexistent/Data", "/nonexistent/SystemSounds"};
    vx::test::ManualClock clock;
    vx::test::ScriptedScreen screen; // a log line would land here, as its file cannot be written
    vx::ErrorLog log(folders, clock, screen);
    for (auto _ : state)
        for (const auto& line : list) benchmark::DoNotOptimize(vx::ConvDbaseFreq(line, constants, log));
    if (!screen.systemBoxes.empty()) state.SkipWithError("a notation of the list failed to convert");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * list.size()));
}
BENCHMARK(BM_ConvDbaseFreqMixedList)->Unit(benchmark::kMicrosecond);

void BM_FormulaMass(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(vx::FormulaMass("C8H10N4O2"));
}
BENCHMARK(BM_FormulaMass);

} // namespace
