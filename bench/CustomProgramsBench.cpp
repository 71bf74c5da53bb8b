// Deleting a custom program rewrites the backup and Custom.csv whole: 500 custom programs of 1,000
// frequencies each (about 3.5 MB per file), ahead of 5,000 database programs. The file is put back
// as it was, outside the timing, before each deletion.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "database/CustomPrograms.h"
#include "shell/Paths.h"

namespace {

using namespace vx;

void BM_SaveCustomDatabase(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vorentix-custombench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::string frequencies;
    for (int i = 0; i < 1000; ++i) frequencies += (i ? "," : "") + std::to_string(100000 + i * 37);
    ProgramTable programs;
    for (int i = 0; i < 500; ++i)
        programs.Add(ProgramRecord{{"Custom " + std::to_string(i), "CUST", "3000", "A program of the operator's",
                                    frequencies, "", "", "180"}});
    for (int i = 0; i < 5000; ++i)
        programs.Add(ProgramRecord{{"Program " + std::to_string(i), "XTRA", "3", "", "1000", "", "", ""}});
    const std::string custom = JoinPath(folder.string(), "Custom.csv");
    const std::string backup = JoinPath(folder.string(), "Custom.bak");
    std::string file;
    for (int i = 0; i < 500; ++i) {
        const ProgramRecord& program = programs.Program(i + 1);
        file += CustomProgramLine(program.Name(), program.Tag(), 3000, program.Description(), program.Frequencies());
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(custom);
        AppendCustomProgram(custom, file);
        state.ResumeTiming();
        SaveCustomDatabase(programs, 250, custom, backup);
    }
    state.SetBytesProcessed(state.iterations() * 2 * static_cast<std::int64_t>(std::filesystem::file_size(backup)));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveCustomDatabase)->Unit(benchmark::kMillisecond);

} // namespace
