#pragma once
// The installation that the scale benchmarks measure on: the synthetic main database of 100,000
// programs, enciphered with the build's tables into a temporary folder once per run; and a screen
// and a prompt player that do nothing, for the loads that need no windows.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "cipher/EncryptDecrypt.h"
#include "database/DatabaseLoader.h"
#include "shell/Clock.h"
#include "shell/Paths.h"
#include "tools/kfdtool/SyntheticDatabase.h"

namespace vx::bench {

inline constexpr int kScalePrograms = 100000;

class QuietScreen final : public Screen {
public:
    void SystemMessageBox(const std::string&, const std::string&) override {}
    void ShowMessage(const std::string&, const std::string&, bool) override {}
    std::string AskYesNo(const std::string&, Face) override { return "No"; }
    void SetStatusLine(StatusWindow, int, const std::string&) override {}
    void ShowStatus(StatusWindow) override {}
    void HideStatus(StatusWindow) override {}
    void SetProgress(int, int, int) override {}
    void SetProgressVisible(bool) override {}
    std::string ReplySlot(StatusWindow) override { return ""; }
    void SetReplySlot(StatusWindow, const std::string&) override {}
    void DoEvents() override {}
};

class SilentPlayer final : public PromptPlayer {
public:
    void Start(const std::string&) override {}
    void Release() override {}
};

// A temporary installation folder, removed at the end of the run, whose only database is the main one.
struct BenchFolder {
    explicit BenchFolder(const std::string& name) {
        folder = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "Data");
        std::filesystem::create_directories(folder / "SystemSounds");
        state.folders = {folder.string(), (folder / "Data").string(), (folder / "SystemSounds").string()};
        for (auto* path : {&state.CustomDbPath, &state.DnaDbPath, &state.DnaNhDbPath, &state.MwDbPath})
            *path = JoinPath(folder.string(), "absent");
        state.MainDbPath = JoinPath(folder.string(), "Frequencies.kfd");
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    std::filesystem::path folder;
    ShellState state;
};

struct SyntheticInstallation : BenchFolder {
    SyntheticInstallation() : BenchFolder("vorentix-scalebench") {
        state.EncyclopediaPath = JoinPath(folder.string(), "Encyclopedia.kfd");
        plain = kfd::SyntheticDatabase(kScalePrograms);
        std::ofstream out(state.MainDbPath, std::ios::binary);
        for (const std::string& line : plain) {
            lines.push_back(crypt.EncryptDecrypt(line, true));
            out << lines.back() << "\r\n";
        }
    }
    // The program table that loading the installation gives, made from the plain lines.
    ProgramTable Table() const {
        ProgramTable table;
        for (const std::string& line : plain)
            if (auto fields = SplitProgramLine(line))
                if (auto record = MakeProgramRecord(std::move(*fields))) table.Add(std::move(*record));
        return table;
    }

    LineCrypt crypt;
    std::vector<std::string> plain; // the title line, then the program lines
    std::vector<std::string> lines; // the same enciphered, as the file holds them
};

inline SyntheticInstallation& TheSyntheticInstallation() {
    static SyntheticInstallation installation;
    return installation;
}

// LoadDatabases of an installation of the given number of programs, again and again, with the
// window system's turns on the screen.
inline void MeasureLoad(benchmark::State& st, Screen& screen, const ShellState& state, int programCount) {
    SystemClock clock;
    ErrorLog log(state.folders, clock, screen);
    SilentPlayer player;
    Prompts prompts(state.folders, player, log);
    ProgramTable programs;
    for (auto _ : st) {
        LoadDatabases(programs, state, {screen, log, prompts});
        benchmark::DoNotOptimize(programs);
    }
    if (programs.ProgramCount() != programCount) st.SkipWithError("not every program was loaded");
}

// The same on the synthetic installation.
inline void MeasureLoad(benchmark::State& st, Screen& screen) {
    MeasureLoad(st, screen, TheSyntheticInstallation().state, kScalePrograms);
}

} // namespace vx::bench
