// Loading the program table: a main database of 20,000 enciphered program lines of about 150
// characters read, deciphered, split and stored, with the window system's turns going to a screen
// that does nothing; beside it the same file read into lines alone, to show what the cipher costs.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "bench/SyntheticInstallation.h"
#include "cipher/EncryptDecrypt.h"
#include "database/LineFile.h"
#include "shell/Paths.h"

namespace {

using namespace vx;

constexpr int kPrograms = 20000;

// An installation folder with the main database, written once for every run of the benchmarks.
struct Installation : bench::BenchFolder {
    Installation() : BenchFolder("vorentix-loadbench") {
        std::ofstream out(state.MainDbPath, std::ios::binary);
        out << crypt.EncryptDecrypt("# Main database", true) << "\r\n";
        for (int n = 1; n <= kPrograms; ++n) {
            std::string line = "Program " + std::to_string(n) + ",XTRA,3,Sample text for a program,\"";
            for (int f = 1; line.size() < 130; ++f) line += std::to_string(f * 1234 + n) + "=180,";
            line += "\",Notes,search words,180";
            out << crypt.EncryptDecrypt(line, true) << "\r\n";
        }
    }

    LineCrypt crypt;
};

Installation& TheInstallation() {
    static Installation installation;
    return installation;
}

void BM_LoadDatabases(benchmark::State& st) {
    bench::QuietScreen screen;
    bench::MeasureLoad(st, screen, TheInstallation().state, kPrograms);
    st.SetItemsProcessed(st.iterations() * kPrograms);
}
BENCHMARK(BM_LoadDatabases)->Unit(benchmark::kMillisecond);

void BM_ReadLinesOnly(benchmark::State& st) {
    const std::string& path = TheInstallation().state.MainDbPath;
    for (auto _ : st) {
        LineFile file(path);
        std::size_t bytes = 0;
        while (!file.AtEnd()) bytes += file.ReadLine().size();
        benchmark::DoNotOptimize(bytes);
    }
    st.SetItemsProcessed(st.iterations() * kPrograms);
}
BENCHMARK(BM_ReadLinesOnly)->Unit(benchmark::kMillisecond);

} // namespace
