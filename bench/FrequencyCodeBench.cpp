// Coding frequencies for the generator: one code, and the whole coded list of a run list of the
// largest size a transfer takes (1,000 entries of mixed notations), as a preset click builds it.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "generator/AppState.h"
#include "generator/FrequencyCode.h"
#include "generator/Transfer.h"
#include "shell/Clock.h"
#include "tests/support/ScriptedScreen.h"

namespace {

void BM_EncodeFrequency(benchmark::State& state) {
    double hz = 0.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vx::EncodeFrequency(hz, 8, 6));
        hz = hz < 2e6 ? hz * 1.37 : 0.5;
    }
}

void BM_RunListCodes1000(benchmark::State& state) {
    vx::AppState app;
    const char* notations[] = {"727", "1550.5", "L560", "M18.0106", "B4200", "5000000", "3.9", "20000-30000"};
    for (int i = 0; i < 1000; ++i) app.Frequencies.Lines.push_back(notations[i % 8]);
    app.EntryCount = 1000;
    app.MaxEntries = 1000;
    vx::Folders folders;
    folders.AppDir = folders.DataDir = std::filesystem::temp_directory_path().string();
    vx::SystemClock clock;
    vx::test::ScriptedScreen screen; // shown nothing: every notation here converts without error
    vx::ErrorLog log(folders, clock, screen);
    for (auto _ : state) benchmark::DoNotOptimize(vx::RunListCodes(app, 2000000.0, true, log));
}

} // namespace

BENCHMARK(BM_EncodeFrequency);
BENCHMARK(BM_RunListCodes1000)->Unit(benchmark::kMicrosecond);
