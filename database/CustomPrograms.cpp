#include "database/CustomPrograms.h"

#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "database/ProgramList.h"
#include "shell/AtomicFile.h"
#include "shell/Paths.h"
#include "shell/RegularFile.h"
#include "shell/RunTimeError.h"
#include "shell/TextHelpers.h"

namespace vx {
namespace {

constexpr char kQuote = '"';
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kLineTail = ",,,180"; // no notes, no search text, 180 seconds
constexpr std::int64_t kCustomFileChanged = kUserErrorBase + 0x120;

std::string Quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += kQuote;
    out += text;
    out += kQuote;
    return out;
}

// A file as it stands, or why it cannot be read (ENOENT: there is none). Anything but a plain file
// counts as unreadable: its bytes are no content to keep. It is read only after the file to replace
// it was made, which refuses a link there; one put there since is not followed, and a FIFO or a
// device is not opened.
struct FileBytes {
    std::string bytes;
    unsigned mode = 0;
    int error = 0;
};

FileBytes ReadFile(const std::string& path) {
    FileBytes file;
    struct stat status {};
    const int fd = OpenRegularFile(path, false, &status);
    if (fd < 0) {
        file.error = errno;
        return file;
    }
    file.mode = status.st_mode & 0777;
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

// Raises a flag for as long as it lives, however the scope ends.
class FlagRaised {
public:
    explicit FlagRaised(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagRaised() { flag_ = false; }
    FlagRaised(const FlagRaised&) = delete;
    FlagRaised& operator=(const FlagRaised&) = delete;

private:
    bool& flag_;
};

// The program list trims the blanks off the frequencies of the programs it lists, so they may
// differ there and still be the program that was read.
bool SameProgram(const ProgramRecord& a, const ProgramRecord& b) {
    for (int column = 1; column <= kProgramColumns; ++column) {
        const bool same = column == kColFrequencies ? TrimSpaces(a.Column(column)) == TrimSpaces(b.Column(column))
                                                    : a.Column(column) == b.Column(column);
        if (!same) return false;
    }
    return true;
}

// A line of a file: where it begins, where its ending begins, where the next line begins, and the
// program it holds.
struct ProgramLine {
    std::size_t begin = 0, end = 0, next = 0;
    ProgramRecord program;
};

// The file's program-th program line, counted as the loader counts the programs of Custom.csv:
// empty and comment lines hold none, nor does a line whose frequencies are empty, and a line
// without exactly 7 separating commas ends the reading. Nothing when there is no such line.
std::optional<ProgramLine> FindProgramLine(std::string_view bytes, std::int32_t program) {
    std::int32_t count = 0;
    for (std::size_t begin = 0; begin < bytes.size();) {
        // A line ends at CR LF or at a lone CR; a lone LF belongs to the line.
        const std::size_t cr = bytes.find('\r', begin);
        const std::size_t end = cr == std::string_view::npos ? bytes.size() : cr;
        std::size_t next = end == bytes.size() ? end : end + 1;
        if (next < bytes.size() && end != bytes.size() && bytes[next] == '\n') ++next;
        const std::string_view line = bytes.substr(begin, end - begin);
        if (!line.empty() && !IsCommentLine(line)) {
            auto fields = SplitProgramLine(line);
            if (!fields) return std::nullopt;
            auto record = MakeProgramRecord(std::move(*fields));
            if (record && ++count == program) return ProgramLine{begin, end, next, std::move(*record)};
        }
        begin = next;
    }
    return std::nullopt;
}

// What the operator can act on (a full disk, a read-only folder or file) is shown, not only logged.
void ReportFileFailure(Screen& screen, ErrorLog& log, const std::string& tag, const RunTimeError& e) {
    log.LogError(tag, e.Source(), e.Description());
    screen.ShowMessage("", e.Description(), false); // the description names the file and the reason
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
    AtomicFile custom(path);
    custom.RaiseIfFailed(kSource);
    FileBytes file = ReadFile(path);
    if (file.error != 0 && file.error != ENOENT) RaiseFileError(kSource, path, file.error, FileAccess::Read);
    if (!file.bytes.empty() && !file.bytes.ends_with(kLineEnd)) file.bytes += kLineEnd;
    file.bytes += line;
    WriteFileAtomically(kSource, custom, file.bytes);
}

void SaveCustomDatabase(const ProgramTable& programs, std::int32_t deleted, const std::string& customPath,
                        const std::string& backupPath) {
    constexpr const char* kSource = "SaveCustomDatabase";
    // The file is written from its own lines, not from the table: the table may lack what the
    // file holds (a program saved after the load read the file, a comment, the lines behind one
    // that the loader refused, the notes, search texts and seconds of lines written by hand), and
    // a rewrite from it would drop that for good. Only the deleted program's line goes.
    // Both files are checked before anything is read or written: a link or a file the operator may
    // not write in either place is refused with both left as they were.
    AtomicFile backup(backupPath), custom(customPath);
    custom.RaiseIfFailed(kSource);
    backup.RaiseIfFailed(kSource);
    const FileBytes old = ReadFile(customPath);
    if (old.error != 0) RaiseFileError(kSource, customPath, old.error, FileAccess::Read);
    const auto line =
        deleted >= 1 && deleted <= programs.ProgramCount() ? FindProgramLine(old.bytes, deleted) : std::nullopt;
    if (!line || !SameProgram(line->program, programs.Program(deleted)))
        throw RunTimeError(kCustomFileChanged, kSource, PathText(customPath) + " has changed since it was read");
    std::string kept = old.bytes;
    // A lone CR before the line and an LF after it would meet and make one CR LF, moving the LF
    // out of the next line: the line's end stays then, as an empty line, which the loader skips.
    const bool joins = line->begin > 0 && kept[line->begin - 1] == '\r' && line->next < kept.size() &&
                       kept[line->next] == '\n';
    kept.erase(line->begin, (joins ? line->end : line->next) - line->begin);

    backup.SetMode(old.mode);
    WriteFileAtomically(kSource, backup, old.bytes);
    WriteFileAtomically(kSource, custom, kept);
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
    // Pressed again while the question of the first press waits: that save writes the program.
    if (view.SaveUnderWay) return SaveOutcome::AlreadySaving;
    const auto refuse = [&](EditorBox box, std::string_view message) {
        if (!message.empty()) view.ShowMessageNoWait("", std::string(message), false);
        view.SetBoxRefused(box, true);
        return SaveOutcome::Refused;
    };
    try {
        // What is checked is what is written: the question lets the window system run, and the
        // boxes may be emptied (the close box) or saved by then.
        const std::string typedName = view.BoxText(EditorBox::Name);
        if (typedName.empty()) return refuse(EditorBox::Name, "");
        const std::string frequencies = view.BoxText(EditorBox::Frequencies);
        if (frequencies.empty()) return refuse(EditorBox::Frequencies, "");
        // A character that the code page cannot store would be saved as "?".
        for (const EditorBox box : {EditorBox::Name, EditorBox::Frequencies, EditorBox::Description}) {
            if (!view.TellUnstorableCharacter(box)) continue;
            if (box != EditorBox::Description) view.SetBoxRefused(box, true); // its colour never changes
            return SaveOutcome::Refused;
        }
        // A quote or a line break would corrupt Custom.csv for every program behind it.
        if (BreaksCustomLine(frequencies)) return refuse(EditorBox::Frequencies, kFrequenciesBreakLine);
        if (frequencies.size() >= kMaxFrequencyTextLength) return refuse(EditorBox::Frequencies, kFrequencyStringTooLong);
        std::string copy = frequencies; // the count trims its text; the box keeps it as typed
        const std::int32_t count = CountFrequencyFields(copy);
        if (count > kMaxCustomFrequencies)
            return refuse(EditorBox::Frequencies,
                          std::string(kMaxFrequenciesPrefix) + std::to_string(kMaxCustomFrequencies));

        const std::string typedDescription = view.BoxText(EditorBox::Description);
        const std::string path = view.SavePath();
        const std::string tag = view.Tag();
        {
            const FlagRaised underWay(view.SaveUnderWay); // until the line is in the file
            if (editor.screen.AskYesNo(std::string(kSaveQuestion), Face::Happy) == "No")
                return SaveOutcome::NotConfirmed;

            editor.screen.SetStatusLine(StatusWindow::Splash, 0, std::string(kRefreshingDatabase));
            editor.screen.SetStatusLine(StatusWindow::Splash, 1, "Please wait");
            editor.screen.ShowStatus(StatusWindow::Splash);
            editor.screen.DoEvents();

            view.SetBoxRefused(EditorBox::Name, false);
            view.SetBoxRefused(EditorBox::Frequencies, false);
            const std::string description = CleanText(typedDescription);
            view.SetBoxText(EditorBox::Description, description);
            const std::string name = CleanText(typedName);
            view.SetBoxText(EditorBox::Name, name);

            AppendCustomProgram(path, CustomProgramLine(name, tag, kMinutesPerFrequency * count, description,
                                                        frequencies));
        }
        for (const EditorBox box : {EditorBox::Name, EditorBox::Frequencies, EditorBox::Description})
            view.SetBoxText(box, "");
        view.Dismiss();
        editor.screen.DoEvents();

        editor.PressRefresh();
        editor.screen.HideStatus(StatusWindow::Splash);
        editor.FocusSearchBox();
        return SaveOutcome::Saved;
    } catch (const RunTimeError& e) {
        // The file is closed by now; the editor stays open with its boxes as they are.
        editor.screen.HideStatus(StatusWindow::Splash);
        ReportFileFailure(editor.screen, editor.log, "CreateProgram.Image2_Click", e);
        editor.FocusSearchBox();
        return SaveOutcome::Failed;
    }
}

bool DeleteCustomProgram(const DeleteServices& services, int button, std::int32_t program) {
    if ((button & kRightButton) == 0) return false;
    ProgramTable& programs = services.programs;
    // In one of a load's turns the table may hold only the first lines of Custom.csv; in one of
    // another deletion's turns that deletion's question waits, and it may reload the table.
    if (programs.Loading || programs.Deleting) return false;
    if (program < 1 || program > programs.ProgramCount()) return false;
    const ProgramRecord named = programs.Program(program); // a copy: a reload replaces the rows
    if (named.Tag() != kCustomTag) return false;
    const FlagRaised underWay(programs.Deleting);
    if (services.screen.AskYesNo("Are you sure you want to delete " + named.Name() + "?", Face::None) != "Yes")
        return false;
    // The question's turns may have reloaded the table: the number counts only while it still
    // shows the program the question named.
    if (program > programs.ProgramCount() || !SameProgram(programs.Program(program), named)) return false;
    try {
        SaveCustomDatabase(services.programs, program, services.customDbPath, services.backupPath);
    } catch (const RunTimeError& e) {
        // Custom.csv is as it was: nothing to reload.
        ReportFileFailure(services.screen, services.log, "SaveCustomDatabase", e);
        return false;
    }
    services.Reload();
    return true;
}

} // namespace vx
