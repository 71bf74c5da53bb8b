// A main database of the size real installations grow to: 100,000 synthetic programs loaded with
// the window system's turns going to a screen that does nothing, and beside it OpenSSL deciphering
// and checking the same lines on one thread, the yardstick of the load; then the program list's
// fill over the loaded table for a common word, a rare word, wildcard patterns and everything.

#include <benchmark/benchmark.h>

#include "bench/SyntheticInstallation.h"
#include "database/ProgramList.h"

#ifdef VORENTIX_BENCH_OPENSSL
#include "bench/OpenSslLines.h"
#endif

namespace {

using namespace vx;
using bench::TheSyntheticInstallation;

void BM_ScaleLoadDatabases(benchmark::State& st) {
    bench::QuietScreen screen;
    bench::MeasureLoad(st, screen);
}
BENCHMARK(BM_ScaleLoadDatabases)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef VORENTIX_BENCH_OPENSSL
void BM_ScaleDecipherOpenSsl(benchmark::State& st) {
    const bench::SyntheticInstallation& inst = TheSyntheticInstallation();
    const auto openssl = bench::OpenSslOrSkip(st);
    if (!openssl) return;
    for (auto _ : st) {
        std::size_t failed = 0;
        for (const std::string& line : inst.lines) {
            std::string text;
            if (!openssl->Decipher(line, text)) ++failed;
            benchmark::DoNotOptimize(text);
        }
        if (failed != 0) return st.SkipWithError("OpenSSL did not decipher every line");
    }
}
BENCHMARK(BM_ScaleDecipherOpenSsl)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

void BM_ScaleFillProgramList(benchmark::State& st, const char* search) {
    ProgramTable table = TheSyntheticInstallation().Table();
    ProgramListMap map;
    vx::FillProgramList(table, search, map, nullptr); // the first fill also trims the frequencies
    for (auto _ : st) {
        auto view = vx::FillProgramList(table, search, map, nullptr);
        benchmark::DoNotOptimize(view);
    }
    st.counters["rows"] = map.ListRowCount;
}
BENCHMARK_CAPTURE(BM_ScaleFillProgramList, Everything, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScaleFillProgramList, CommonWord, "Chineenar")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScaleFillProgramList, RareWord, "zoarol")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScaleFillProgramList, Wildcard, "*zo?rol*")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScaleFillProgramList, WildcardDigit, "*chi*#*")->Unit(benchmark::kMillisecond);
// Patterns that a column must begin or end with, and pieces with few plain characters.
BENCHMARK_CAPTURE(BM_ScaleFillProgramList, BeginsWith, "chi*")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScaleFillProgramList, EndsWith, "*chi")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScaleFillProgramList, EndsWithDigit, "*chi*#")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScaleFillProgramList, OneLetterBegins, "k*")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScaleFillProgramList, FewPlainLetters, "?a*#")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScaleFillProgramList, LetterRange, "[a-m]*")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScaleFillProgramList, OneLetterAnywhere, "*e*")->Unit(benchmark::kMillisecond);

} // namespace
