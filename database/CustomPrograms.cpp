#include "database/CustomPrograms.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/ProgramList.h"
#include "shell/AtomicFile.h"
#include "shell/RunTimeError.h"

namespace vx {
namespace {

constexpr char kQuote = '"';
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kLineTail = ",,,180"; // no notes, no search text, 180 seconds

std::string Quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += kQuote;
    out += text;
    out += kQuote;
    return out;
}

// A file as it stands, or why it cannot be read (ENOENT: there is none). Anything but a plain file
// counts as unreadable: its bytes are no content to keep.
struct FileBytes {
    std::string bytes;
    int error = 0;
};

FileBytes ReadFile(const std::string& path) {
    FileBytes file;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        file.error = errno;
        return file;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) file.error = errno;
    else if (!S_ISREG(status.st_mode)) file.error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    char buffer[65536];
    while (file.error == 0) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) file.bytes.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0) break;
        else if (errno != EINTR) file.error = errno;
    }
    ::close(fd);
    return file;
}

} // namespace

std::string CleanText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '*' || c == kQuote) out += '\'';
        else if (c == '\n') out += ' ';
        else if (c != '\r') out += c;
    }
    return out;
}

std::string CustomProgramLine(std::string_view name, std::string_view tag, std::int32_t minutes,
                              std::string_view description, std::string_view frequencies) {
    std::string line = Quoted(name);
    line += ',';
    line += tag;
    line += ',';
    line += std::to_string(minutes);
    line += ',';
    line += Quoted(description);
    line += ", ";
    line += Quoted(frequencies);
    line += kLineTail;
    line += kLineEnd;
    return line;
}

std::string RewrittenProgramLine(const ProgramRecord& program) {
    // The minutes go unquoted; a comma in them (possible only in a file edited by hand) would
    // shift every field behind it, so such minutes keep their quotes, which the loader removes.
    const std::string& minutes = program.Minutes();
    std::string line = Quoted(program.Name());
    line += ',';
    line += program.Tag();
    line += ',';
    line += minutes.find(',') == std::string::npos ? minutes : Quoted(minutes);
    line += ',';
    line += Quoted(program.Description());
    line += ',';
    line += Quoted(program.Frequencies());
    line += kLineTail;
    line += kLineEnd;
    return line;
}

bool BreaksCustomLine(std::string_view frequencies) {
    return frequencies.find_first_of("\"\r\n") != std::string_view::npos;
}

CollectedValues CollectRunListValues(const std::vector<std::string>& runListStrings) {
    CollectedValues collected;
    for (const std::string& entries : runListStrings) {
        std::string value;
        bool inSeconds = false;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const char c = entries[i];
            if (c == '=') {
                inSeconds = true;
            } else if (c == ',' || i + 1 == entries.size()) {
                collected.Frequencies += value;
                collected.Frequencies += ',';
                ++collected.Count;
                value.clear();
                inSeconds = false;
            } else if (!inSeconds) {
                value += c;
            }
        }
    }
    return collected;
}

void AppendCustomProgram(const std::string& path, std::string_view line) {
    constexpr const char* kSource = "AppendCustomProgram";
    // Appending in place is not whole or nothing: a kill inside a large write leaves part of the
    // line, which hides every line behind it at the next load. The file is written anew instead,
    // which also keeps the line off a last line that has no line end.
    FileBytes file = ReadFile(path);
    if (file.error != 0 && file.error != ENOENT) RaiseFileError(kSource, path, file.error);
    if (!file.bytes.empty() && !file.bytes.ends_with(kLineEnd)) file.bytes += kLineEnd;
    file.bytes += line;
    WriteFileAtomically(kSource, path, file.bytes);
}

void SaveCustomDatabase(const ProgramTable& programs, std::int32_t deleted, const std::string& customPath,
                        const std::string& backupPath) {
    constexpr const char* kSource = "SaveCustomDatabase";
    // The custom programs head the table; the first program of another tag ends them.
    std::string rewritten, kept;
    for (std::int32_t i = 1; i <= programs.ProgramCount(); ++i) {
        const ProgramRecord& program = programs.Program(i);
        if (program.Tag() != kCustomTag) break;
        const std::string line = RewrittenProgramLine(program);
        rewritten += line;
        if (i != deleted) kept += line;
    }

    // The backup is the file as it stands. The rewrite keeps only what the table holds, so a
    // backup made from it would lose the notes, search texts and seconds of lines written by
    // hand, and every line behind one that the loader refused.
    const FileBytes old = ReadFile(customPath);
    WriteFileAtomically(kSource, backupPath, old.error == 0 ? old.bytes : rewritten);
    WriteFileAtomically(kSource, customPath, kept);
}

void mnuNewProgram_Click(const ProgramEditorServices& editor, const std::string& customDbPath) {
    try {
        editor.view.SetTarget(customDbPath, std::string(kCustomTag));
        editor.view.Present();
    } catch (const RunTimeError& e) {
        editor.log.LogError("mnuCreateProgram_Click", e.Source(), e.Description());
    }
}

void OpenEditorFromRunList(const ProgramEditorServices& editor, const std::vector<std::string>& runListStrings,
                           const std::vector<std::string>& names, std::int32_t MaxEntries,
                           const std::string& customDbPath) {
    if (runListStrings.empty()) return;
    editor.view.SetBoxText(EditorBox::Frequencies, "");
    const CollectedValues collected = CollectRunListValues(runListStrings);
    if (collected.Count > MaxEntries) {
        editor.screen.ShowMessage("", std::string(kMaxFrequenciesPrefix) + std::to_string(MaxEntries), false);
        return;
    }
    editor.view.SetBoxText(EditorBox::Frequencies, collected.Frequencies);
    std::string description;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) description += '|'; // the line break of a description
        description += names[i];
    }
    editor.view.SetBoxText(EditorBox::Description, description);
    editor.view.SetTarget(customDbPath, std::string(kCustomTag));
    if (collected.Frequencies.size() >= kMaxFrequencyTextLength) {
        editor.screen.ShowMessage("", std::string(kFrequencyStringTooLong), false);
        return;
    }
    editor.view.Present();
}

SaveOutcome SaveProgram(const ProgramEditorServices& editor) {
    ProgramEditorView& view = editor.view;
    const auto refuse = [&](EditorBox box, std::string_view message) {
        if (!message.empty()) view.ShowMessageNoWait("", std::string(message), false);
        view.SetBoxRefused(box, true);
        return SaveOutcome::Refused;
    };
    try {
        if (view.BoxText(EditorBox::Name).empty()) return refuse(EditorBox::Name, "");
        const std::string frequencies = view.BoxText(EditorBox::Frequencies);
        if (frequencies.empty()) return refuse(EditorBox::Frequencies, "");
        // A quote or a line break would corrupt Custom.csv for every program behind it.
        if (BreaksCustomLine(frequencies)) return refuse(EditorBox::Frequencies, "");
        if (frequencies.size() >= kMaxFrequencyTextLength) return refuse(EditorBox::Frequencies, kFrequencyStringTooLong);
        std::string copy = frequencies; // the count trims its text; the box keeps it as typed
        const std::int32_t count = CountFrequencyFields(copy);
        if (count > kMaxCustomFrequencies)
            return refuse(EditorBox::Frequencies,
                          std::string(kMaxFrequenciesPrefix) + std::to_string(kMaxCustomFrequencies));

        if (editor.screen.AskYesNo(std::string(kSaveQuestion), Face::Happy) == "No") return SaveOutcome::NotConfirmed;

        editor.screen.SetStatusLine(StatusWindow::Splash, 0, std::string(kRefreshingDatabase));
        editor.screen.SetStatusLine(StatusWindow::Splash, 1, "Please wait");
        editor.screen.ShowStatus(StatusWindow::Splash);
        editor.screen.DoEvents();

        view.SetBoxRefused(EditorBox::Name, false);
        view.SetBoxRefused(EditorBox::Frequencies, false);
        const std::string description = CleanText(view.BoxText(EditorBox::Description));
        view.SetBoxText(EditorBox::Description, description);
        const std::string name = CleanText(view.BoxText(EditorBox::Name));
        view.SetBoxText(EditorBox::Name, name);

        AppendCustomProgram(view.SavePath(), CustomProgramLine(name, view.Tag(), kMinutesPerFrequency * count,
                                                               description, frequencies));

        for (const EditorBox box : {EditorBox::Name, EditorBox::Frequencies, EditorBox::Description})
            view.SetBoxText(box, "");
        view.Dismiss();
        editor.screen.DoEvents();

        editor.PressRefresh();
        editor.screen.HideStatus(StatusWindow::Splash);
        editor.FocusSearchBox();
        return SaveOutcome::Saved;
    } catch (const RunTimeError&) {
        // The file is closed by now; the editor and the status window stay as they are.
        editor.FocusSearchBox();
        return SaveOutcome::Failed;
    }
}

bool DeleteCustomProgram(const DeleteServices& services, int button, std::int32_t program) {
    if ((button & kRightButton) == 0) return false;
    // In one of a load's turns the table may hold only the first lines of Custom.csv, and the
    // rewrite would drop the rest.
    if (services.programs.Loading) return false;
    if (program < 1 || program > services.programs.ProgramCount()) return false;
    const ProgramRecord& record = services.programs.Program(program);
    if (record.Tag() != kCustomTag) return false;
    if (services.screen.AskYesNo("Are you sure you want to delete " + record.Name() + "?", Face::None) != "Yes")
        return false;
    try {
        SaveCustomDatabase(services.programs, program, services.customDbPath, services.backupPath);
    } catch (const RunTimeError& e) {
        // Custom.csv is as it was: nothing to reload.
        services.log.LogError("SaveCustomDatabase", e.Source(), e.Description());
        return false;
    }
    services.Reload();
    return true;
}

} // namespace vx
