// The program list's fill over a table of the size of the installed databases, and the frequency
// list's rebuild for a run list of 100 programs of 10 entries.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "database/FrequencyList.h"
#include "database/ProgramList.h"
#include "shell/Clock.h"
#include "shell/ErrorLog.h"
#include "shell/Folders.h"
#include "tests/support/ScriptedScreen.h"

namespace {

// Builds a table of the given size in which every seventh record is tagged "DNA", every third has
// notes, and each has the same ten-entry frequency text, so a fill meets mixed tags and notes.
vx::ProgramTable Table(int programs) {
    vx::ProgramTable table;
    for (int i = 0; i < programs; ++i) {
        vx::ProgramRecord r;
        r.Column(vx::kColName) = "Program number " + std::to_string(i);
        r.Column(vx::kColTag) = i % 7 == 0 ? "DNA" : "XTRA";
        r.Column(vx::kColDescription) = "A description of some length|with a second line " + std::to_string(i);
        r.Column(vx::kColFrequencies) = "100,200.5,L650,B1234R,M180.06,[C6H12O6],(a),1000-2000,304,512";
        r.Column(vx::kColNotes) = i % 3 == 0 ? "notes" : "";
        r.Column(vx::kColSearchText) = "search words";
        table.Add(std::move(r));
    }
    return table;
}

void BM_FillProgramList(benchmark::State& state, const char* search) {
    // The 20,000-record table is built once, outside the timed loop, so only the fill is measured;
    // the same map goes to every iteration.
    vx::ProgramTable table = Table(20000);
    vx::ProgramListMap map;
    for (auto _ : state) {
        auto view = vx::FillProgramList(table, search, map, nullptr);
        benchmark::DoNotOptimize(view);
    }
    // Items are the programs scanned per iteration, 20,000 each, however many the search text
    // matches.
    state.SetItemsProcessed(state.iterations() * table.ProgramCount());
}
BENCHMARK_CAPTURE(BM_FillProgramList, Everything, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillProgramList, Word, "second line 1999")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillProgramList, Wildcards, "*num*r 1#9*")->Unit(benchmark::kMillisecond);

void BM_FillList5List7(benchmark::State& state) {
    // The selection starts with one empty entry ahead of 100 run lists, each of ten comma-ended
    // entries set to 180.
    std::vector<std::string> selected{""};
    for (int i = 0; i < 100; ++i)
        selected.push_back("100=180,200.5=180,L650=180,B1234R=180,M180.06=180,[C6H12O6]=180,1000-2000=180,"
                           "T+304=180,~51234567=180,512=180,");
    vx::test::ScriptedScreen screen;
    vx::SystemClock clock;
    vx::Folders folders;
    vx::ErrorLog log(folders, clock, screen);
    vx::FrequencyList list;
    // Passed to every call and read after the loop, so the item count uses the value the last call
    // left.
    int entries = 0;
    for (auto _ : state) {
        vx::FillList5List7(selected, "180", list, entries, screen, log);
        benchmark::DoNotOptimize(list);
    }
    // For example, 1,000 entries left by the last call and 50 iterations give 50,000 items.
    state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(BM_FillList5List7)->Unit(benchmark::kMicrosecond);

} // namespace
