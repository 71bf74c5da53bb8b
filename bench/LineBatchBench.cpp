// Deciphering and checking the lines of a synthetic main database (lengths like a real
// installation's) three ways in one run: line by line through the line entry, in batches through
// DecryptLines, and through OpenSSL on one thread doing the same work per line. Each iteration
// deciphers the whole set; every way is checked once, before timing, to give the plain lines.

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "cipher/EncryptDecrypt.h"
#include "cipher/LineBatch.h"
#include "tools/kfdtool/SyntheticDatabase.h"

#ifdef VORENTIX_BENCH_OPENSSL
#include "bench/OpenSslLines.h"
#endif

namespace {

constexpr std::size_t kPrograms = 10000;

struct LineSet {
    std::vector<std::string> plain;
    std::vector<std::string> lines; // their RC3 v3 lines
    std::vector<std::string_view> views;
};

const LineSet& TheLineSet() {
    static const LineSet set = [] {
        LineSet s;
        s.plain = vx::kfd::SyntheticDatabase(kPrograms);
        vx::LineCrypt crypt;
        for (const std::string& line : s.plain) s.lines.push_back(crypt.EncryptDecrypt(line, true));
        s.views.assign(s.lines.begin(), s.lines.end());
        return s;
    }();
    return set;
}

void CountLines(benchmark::State& state) {
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations() * TheLineSet().lines.size()),
                                                   benchmark::Counter::kIsRate);
}

void BM_SetOneLineAtATime(benchmark::State& state) {
    const LineSet& set = TheLineSet();
    vx::LineCrypt crypt;
    for (std::size_t n = 0; n < set.lines.size(); ++n)
        if (crypt.EncryptDecrypt(set.lines[n], false) != set.plain[n])
            return state.SkipWithError("a line did not decipher to its text");
    for (auto _ : state)
        for (const std::string& line : set.lines) benchmark::DoNotOptimize(crypt.EncryptDecrypt(line, false));
    CountLines(state);
}
BENCHMARK(BM_SetOneLineAtATime)->Unit(benchmark::kMillisecond);

// Argument: lines per batch.
void BM_SetInBatches(benchmark::State& state) {
    const LineSet& set = TheLineSet();
    const auto size = static_cast<std::size_t>(state.range(0));
    std::vector<vx::LineResult> results(size);
    auto decipherAll = [&](auto&& check) {
        for (std::size_t at = 0; at < set.views.size(); at += size) {
            const std::size_t n = std::min(size, set.views.size() - at);
            vx::DecryptLines(std::span(set.views).subspan(at, n), std::span(results).first(n));
            check(at, n);
        }
    };
    bool sound = true;
    decipherAll([&](std::size_t at, std::size_t n) {
        for (std::size_t k = 0; k < n; ++k) sound &= !results[k].Error && results[k].Text == set.plain[at + k];
    });
    if (!sound) return state.SkipWithError("a line did not decipher to its text");
    for (auto _ : state) decipherAll([&](std::size_t, std::size_t) { benchmark::DoNotOptimize(results.data()); });
    CountLines(state);
}
BENCHMARK(BM_SetInBatches)->Arg(16)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);

#ifdef VORENTIX_BENCH_OPENSSL
void BM_SetOpenSsl(benchmark::State& state) {
    const LineSet& set = TheLineSet();
    const auto openssl = vx::bench::OpenSslOrSkip(state);
    if (!openssl) return;
    for (std::size_t n = 0; n < set.lines.size(); ++n) {
        std::string text;
        if (!openssl->Decipher(set.lines[n], text) || text != set.plain[n])
            return state.SkipWithError("OpenSSL did not decipher a line to its text");
    }
    for (auto _ : state)
        for (const std::string& line : set.lines) {
            std::string text; // a new text per line, as the line entry returns one
            benchmark::DoNotOptimize(openssl->Decipher(line, text));
            benchmark::DoNotOptimize(text);
        }
    CountLines(state);
}
BENCHMARK(BM_SetOpenSsl)->Unit(benchmark::kMillisecond);

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The three ways taking turns a batch at a time, each timed on this thread's processor clock, so
// that the load of a shared machine falls on all alike; the counters give the speed of the batch
// path and of the line entry as fractions of OpenSSL's. Argument: lines per batch.
void BM_SetInBatchesBesideOpenSsl(benchmark::State& state) {
    const LineSet& set = TheLineSet();
    const auto openssl = vx::bench::OpenSslOrSkip(state);
    if (!openssl) return;
    const auto size = static_cast<std::size_t>(state.range(0));
    std::vector<vx::LineResult> results(size);
    vx::LineCrypt crypt;
    double batches = 0;
    double lines = 0;
    double theirs = 0;
    for (auto _ : state)
        for (std::size_t at = 0; at < set.views.size(); at += size) {
            const std::size_t n = std::min(size, set.views.size() - at);
            const double start = ThreadSeconds();
            for (std::size_t k = at; k < at + n; ++k) {
                std::string text;
                benchmark::DoNotOptimize(openssl->Decipher(set.lines[k], text));
                benchmark::DoNotOptimize(text);
            }
            const double middle = ThreadSeconds();
            vx::DecryptLines(std::span(set.views).subspan(at, n), std::span(results).first(n));
            benchmark::DoNotOptimize(results.data());
            const double third = ThreadSeconds();
            for (std::size_t k = at; k < at + n; ++k)
                benchmark::DoNotOptimize(crypt.EncryptDecrypt(set.lines[k], false));
            theirs += middle - start;
            batches += third - middle;
            lines += ThreadSeconds() - third;
        }
    state.counters["batch x OpenSSL"] = theirs / batches;
    state.counters["line x OpenSSL"] = theirs / lines;
}
BENCHMARK(BM_SetInBatchesBesideOpenSsl)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);
#endif

} // namespace
