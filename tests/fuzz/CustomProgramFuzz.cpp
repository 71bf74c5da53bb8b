// The program editor's save with the name, frequencies and description boxes taken from the input
// (parts between NUL bytes), appended to a Custom.csv that holds one program already. A program
// the editor reports as saved loads back, behind the one before it, with what its boxes held.

#include <map>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static test::TempErrorLog env;
    static test::RecordingPromptPlayer player;
    static Prompts prompts{env.folders, player, env.log};
    const auto parts = Parts(AsText(data, size));

    BoxView view;
    view.path = env.dir.Write("Custom.csv", std::string(kFirst));
    view.boxes[EditorBox::Name] = parts[0];
    view.boxes[EditorBox::Frequencies] = parts.size() > 1 ? parts[1] : "";
    view.boxes[EditorBox::Description] = parts.size() > 2 ? parts[2] : "";
    const std::map<EditorBox, std::string> typed = view.boxes;
    env.screen.answers = {"Yes"};
    const ProgramEditorServices editor{view, env.screen, env.log, [] {}, [] {}};
    if (SaveProgram(editor) != SaveOutcome::Saved) return 0;

    ShellState paths;
    paths.folders = env.folders;
    paths.CustomDbPath = view.path;
    paths.MainDbPath = paths.DnaDbPath = paths.DnaNhDbPath = paths.MwDbPath = JoinPath(env.dir.Path(), "missing");
    ProgramTable table;
    LoadDatabases(table, paths, {env.screen, env.log, prompts, test::BuildCrypt()});
    Check(table.ProgramCount() == 2, "the saved program loads behind the first");
    const ProgramRecord& saved = table.Program(2);
    Check(saved.Name() == StripQuotes(CleanText(typed.at(EditorBox::Name))), "name");
    Check(saved.Description() == StripQuotes(CleanText(typed.at(EditorBox::Description))), "description");
    // The editor writes a blank before the quoted frequencies; the loader keeps it.
    Check(saved.Frequencies() == TrimTrailingCommas(" " + StripQuotes(typed.at(EditorBox::Frequencies))),
          "frequencies");
    env.screen = test::ScriptedScreen{};
    std::filesystem::remove(JoinPath(env.folders.DataDir, "Error.log"));
    return 0;
}
