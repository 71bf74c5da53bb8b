#include "database/CustomPrograms.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <memory>
#include <system_error>

#include "database/ProgramList.h"
#include "shell/Paths.h"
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

// Run-time errors of the file operations, by the numbers the system gives them.
[[noreturn]] void RaiseFileError(const char* source, const std::string& path, int error) {
    if (error == ENOSPC) throw RunTimeError(61, source, "Disk full: " + PathText(path));
    if (error == ENOENT) throw RunTimeError(76, source, "Path not found: " + PathText(path));
    throw RunTimeError(75, source, "Path/File access error: " + PathText(path) + " (" + std::strerror(error) + ")");
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opens the file ("ab" appends, "wb" writes anew), writes the bytes and closes it. Any failure,
// also a full disk that only the flush finds, raises a run-time error with the file closed.
void WriteFile(const char* source, const std::string& path, const char* mode, std::string_view bytes) {
    File file(std::fopen(path.c_str(), mode));
    if (!file) RaiseFileError(source, path, errno);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) RaiseFileError(source, path, errno);
    const bool flushed = std::fflush(file.get()) == 0;
    const int error = errno;
    const bool closed = std::fclose(file.release()) == 0;
    if (!flushed || !closed) RaiseFileError(source, path, flushed ? errno : error);
}

// The whole file; nothing when it cannot be read.
std::optional<std::string> ReadFile(const std::string& path) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, got);
    if (std::ferror(file.get())) return std::nullopt;
    return bytes;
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
    WriteFile("AppendCustomProgram", path, "ab", line);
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
    const std::optional<std::string> old = ReadFile(customPath);
    WriteFile(kSource, backupPath, "wb", old ? *old : rewritten);

    // Written beside the old file and put in its place in one step.
    const std::string temporary = customPath + ".new";
    try {
        WriteFile(kSource, temporary, "wb", kept);
        std::error_code ec;
        std::filesystem::rename(temporary, customPath, ec);
        if (ec) RaiseFileError(kSource, customPath, ec.value());
    } catch (const RunTimeError&) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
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
