// The program editor's save with the name, frequencies and description boxes taken from the input
// (pieces between NUL bytes), appended to a Custom.csv made of the fourth piece (or holding one
// program). When the file loaded whole before, a program the editor reports as saved loads back
// behind the others, with what its boxes held, whether or not the file ended with a line end.

#include <map>
#include <optional>

#include "database/CustomPrograms.h"
#include "database/DatabaseLoader.h"
#include "FuzzInput.h"
#include "shell/Paths.h"
#include "shell/Prompts.h"
#include "shell/TextHelpers.h"
#include "support/EncipheredLines.h"
#include "support/Recorders.h"
#include "support/TempErrorLog.h"

using namespace vx;
using namespace vx::fuzz;

namespace {

class BoxView final : public ProgramEditorView {
public:
    std::string BoxText(EditorBox box) override { return boxes[box]; }
    void SetBoxText(EditorBox box, const std::string& text) override { boxes[box] = text; }
    void SetBoxRefused(EditorBox, bool) override {}
    std::string SavePath() override { return path; }
    std::string Tag() override { return std::string(kCustomTag); }
    void SetTarget(const std::string&, const std::string&) override {}
    void Present() override {}
    void Dismiss() override {}
    void ShowMessageNoWait(const std::string&, const std::string&, bool) override {}

    std::map<EditorBox, std::string> boxes;
    std::string path;
};

constexpr std::string_view kFirst = "\"First\",CUST,3,\"one\", \"100\",,,180\r\n";

struct Installation {
    Installation() {
        paths.folders = env.folders;
        paths.CustomDbPath = JoinPath(env.dir.Path(), "Custom.csv");
        paths.MainDbPath = paths.DnaDbPath = paths.DnaNhDbPath = paths.MwDbPath = JoinPath(env.dir.Path(), "missing");
    }
    // Custom.csv alone; nothing when the load refused a line.
    std::optional<ProgramTable> Load() {
        ProgramTable table;
        env.screen.systemBoxes.clear();
        LoadDatabases(table, paths, {env.screen, env.log, prompts});
        if (!env.screen.systemBoxes.empty()) return std::nullopt;
        return table;
    }

    test::TempErrorLog env;
    test::RecordingPromptPlayer player;
    Prompts prompts{env.folders, player, env.log};
    ShellState paths;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Installation in;
    const auto pieces = Pieces(AsText(data, size));

    // The file as it stands: piece 4, or one program. Only a file that loads whole is checked.
    in.env.dir.Write("Custom.csv", pieces.size() > 3 ? std::string(pieces[3]) : std::string(kFirst));
    const std::optional<ProgramTable> before = in.Load();

    BoxView view;
    view.path = in.paths.CustomDbPath;
    view.boxes[EditorBox::Name] = pieces[0];
    view.boxes[EditorBox::Frequencies] = pieces.size() > 1 ? pieces[1] : "";
    view.boxes[EditorBox::Description] = pieces.size() > 2 ? pieces[2] : "";
    const std::map<EditorBox, std::string> typed = view.boxes;
    in.env.screen.answers = {"Yes"};
    const ProgramEditorServices editor{view, in.env.screen, in.env.log, [] {}, [] {}};
    const bool saved = SaveProgram(editor) == SaveOutcome::Saved;

    const std::optional<ProgramTable> after = in.Load();
    if (saved && before) {
        Check(after && after->ProgramCount() == before->ProgramCount() + 1, "the saved program loads behind the others");
        const ProgramRecord& program = after->Rows.back();
        Check(program.Name() == StripQuotes(CleanText(typed.at(EditorBox::Name))), "name");
        Check(program.Description() == StripQuotes(CleanText(typed.at(EditorBox::Description))), "description");
        // The editor writes a blank before the quoted frequencies; the loader keeps it.
        Check(program.Frequencies() == TrimTrailingCommas(" " + StripQuotes(typed.at(EditorBox::Frequencies))),
              "frequencies");
    }
    in.env.screen = test::ScriptedScreen{};
    std::filesystem::remove(JoinPath(in.env.folders.DataDir, "Error.log"));
    return 0;
}
