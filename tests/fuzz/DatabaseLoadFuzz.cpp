// Loading the program table from files made of the input (pieces between NUL bytes): piece 1 is
// Custom.csv as it stands, the lines of piece 2 are enciphered into the main database, piece 3 is a
// damaged DNA database. The load fails only the way it reports. The main database is read as the
// encyclopedia too, and searched for piece 4. Then the custom programs alone are loaded, one of them
// is deleted, and the rest are loaded again: they come back the same.

#include "database/CustomPrograms.h"
#include "database/DatabaseLoader.h"
#include "database/Encyclopedia.h"
#include "FuzzInput.h"
#include "shell/Paths.h"
#include "shell/Prompts.h"
#include "support/EncipheredLines.h"
#include "support/Recorders.h"
#include "support/TempErrorLog.h"

using namespace vx;
using namespace vx::fuzz;

namespace {

struct Installation {
    Installation() {
        paths.folders = env.folders;
        paths.CustomDbPath = JoinPath(env.dir.Path(), "Custom.csv");
        paths.MainDbPath = JoinPath(env.dir.Path(), "Frequencies.kfd");
        paths.DnaDbPath = JoinPath(env.dir.Path(), "DNA_Frequencies.kfd");
        paths.DnaNhDbPath = JoinPath(env.dir.Path(), "missing.kfd");
        paths.MwDbPath = JoinPath(env.dir.Path(), "missing.kfd");
        customOnly = paths;
        customOnly.MainDbPath = customOnly.DnaDbPath = paths.DnaNhDbPath;
    }
    ProgramTable Load(const ShellState& state) {
        ProgramTable table;
        LoadDatabases(table, state, {env.screen, env.log, prompts});
        return table;
    }

    test::TempErrorLog env;
    test::RecordingPromptPlayer player;
    Prompts prompts{env.folders, player, env.log};
    ShellState paths, customOnly;
};

// The lines of the text: a line end closes its line, so a last one opens no empty line after it.
std::vector<std::string> Lines(std::string_view text) {
    auto pieces = Pieces(text, '\n');
    if (pieces.back().empty()) pieces.pop_back();
    return {pieces.begin(), pieces.end()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Installation in;
    const auto pieces = Pieces(AsText(data, size));
    const std::string customFile(pieces[0]);
    in.env.dir.Write("Custom.csv", customFile);
    in.env.dir.Write("Frequencies.kfd", pieces.size() > 1 ? test::EncipheredFile(Lines(pieces[1])) : "");
    in.env.dir.Write("DNA_Frequencies.kfd", pieces.size() > 2 ? std::string(pieces[2]) : "");
    in.Load(in.paths);
    EncyclopediaTable encyclopedia;
    LoadEncyclopedia(encyclopedia, in.paths.MainDbPath, in.env.screen, in.env.log, test::BuildCrypt());
    std::string shown;
    for (const bool contains : {false, true})
        ShowEncyclopedia(encyclopedia, pieces.size() > 3 ? pieces[3] : "", contains, shown);

    // A deletion of one of them takes out its line and nothing else: the others read back as they
    // were read, every column.
    const ProgramTable before = in.Load(in.customOnly);
    std::vector<std::int32_t> custom;
    for (std::int32_t program = 1; program <= before.ProgramCount(); ++program)
        if (before.Program(program).Tag() == kCustomTag) custom.push_back(program);
    if (!custom.empty()) {
        const std::int32_t deleted = custom[size % custom.size()];
        const std::string backup = JoinPath(in.env.dir.Path(), "Custom.bak");
        SaveCustomDatabase(before, deleted, in.paths.CustomDbPath, backup);
        Check(in.env.dir.Read("Custom.bak") == customFile, "the backup is the file as it stood");
        const ProgramTable after = in.Load(in.customOnly);
        Check(after.ProgramCount() == before.ProgramCount() - 1, "the deletion takes out one program");
        for (std::int32_t program = 1, read = 1; program <= before.ProgramCount() && read <= after.ProgramCount();
             ++program) {
            if (program == deleted) continue;
            Check(after.Program(read++).Columns == before.Program(program).Columns, "the others read back the same");
        }
    }
    in.env.screen = test::ScriptedScreen{};
    std::filesystem::remove(JoinPath(in.env.folders.DataDir, "Error.log"));
    return 0;
}
