// Deciphering database lines: RC3 v3 lines of 150 plain characters through the application's line
// entry, and beside it OpenSSL doing the same work per line under the keys that the build's table
// sets hold: Base64 decoding, CMAC over the tagged bytes, a constant-time tag check and AES-256-CBC
// decryption with PKCS#7. Both sides are checked once, before timing, to give the same plaintext.

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "cipher/EncryptDecrypt.h"

#ifdef VORENTIX_BENCH_OPENSSL
#include "bench/OpenSslLines.h"
#endif

namespace {

constexpr std::size_t kPlainLength = 150;
constexpr std::size_t kLineCount = 64;

// A program record of exactly 150 Windows-1252 characters; n varies it from line to line.
std::string PlainLine(std::size_t n) {
    std::string line = "Program " + std::to_string(n) + ",XTRA,3,Sample with \xB5g and caf\xE9,";
    for (std::size_t f = 1; line.size() < kPlainLength; ++f) line += std::to_string(f * 1234 + n) + "=180,";
    line.resize(kPlainLength);
    return line;
}

struct Corpus {
    std::vector<std::string> plain;
    std::vector<std::string> lines; // their RC3 v3 lines
};

const Corpus& TheCorpus() {
    static const Corpus corpus = [] {
        Corpus c;
        vx::LineCrypt crypt;
        for (std::size_t n = 0; n < kLineCount; ++n) {
            c.plain.push_back(PlainLine(n));
            c.lines.push_back(crypt.EncryptDecrypt(c.plain.back(), true));
        }
        return c;
    }();
    return corpus;
}

void CountLines(benchmark::State& state) {
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_LineDecipher(benchmark::State& state) {
    const Corpus& corpus = TheCorpus();
    vx::LineCrypt crypt; // the cipher object and its tables are made by the first line, as at start-up
    for (std::size_t n = 0; n < kLineCount; ++n)
        if (crypt.EncryptDecrypt(corpus.lines[n], false) != corpus.plain[n]) {
            state.SkipWithError("a line did not decipher to its text");
            return;
        }
    std::size_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(crypt.EncryptDecrypt(corpus.lines[n], false));
        n = (n + 1) % kLineCount;
    }
    CountLines(state);
}
BENCHMARK(BM_LineDecipher);

#ifdef VORENTIX_BENCH_OPENSSL

void BM_LineDecipherOpenSsl(benchmark::State& state) {
    const Corpus& corpus = TheCorpus();
    const auto openssl = vx::bench::OpenSslOrSkip(state);
    if (!openssl) return;
    for (std::size_t n = 0; n < kLineCount; ++n) {
        std::string text;
        if (!openssl->Decipher(corpus.lines[n], text) || text != corpus.plain[n]) {
            state.SkipWithError("OpenSSL did not decipher a line to its text");
            return;
        }
    }
    std::size_t n = 0;
    for (auto _ : state) {
        std::string text; // a new text per line, as the line entry returns one
        benchmark::DoNotOptimize(openssl->Decipher(corpus.lines[n], text));
        benchmark::DoNotOptimize(text);
        n = (n + 1) % kLineCount;
    }
    CountLines(state);
}
BENCHMARK(BM_LineDecipherOpenSsl);

#endif

} // namespace
