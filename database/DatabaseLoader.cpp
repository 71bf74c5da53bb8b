#include "database/DatabaseLoader.h"

#include <array>
#include <optional>

#include "database/DatabaseLines.h"
#include "database/LineFile.h"
#include "shell/Files.h"
#include "shell/Paths.h"
#include "shell/RunTimeError.h"

namespace vx {

namespace {
constexpr StatusWindow kSplash = StatusWindow::Splash;
constexpr int kCountStep = 100;
// Characters of a refused line that its message and log line show; a line of megabytes would
// freeze the message box and bloat the log.
constexpr std::size_t kShownLineLength = 300;

std::string ShownLine(const std::string& line) {
    if (line.size() <= kShownLineLength) return line;
    return line.substr(0, kShownLineLength) + "...";
}

struct Database {
    const std::string ShellState::*path;
    bool enciphered;
    bool optional;    // read only when the file exists
    bool rangeLines;  // lines with a span such as "2-3" are skipped
    const char* statusText;
};

constexpr std::array<Database, 5> kDatabases{{
    {&ShellState::CustomDbPath, false, true, false, "Reading Custom Database"},
    {&ShellState::MainDbPath, true, false, true, "Reading Main Database"},
    {&ShellState::DnaDbPath, true, true, false, "Reading Human DNA Database"},
    {&ShellState::DnaNhDbPath, true, true, false, "Reading Non-Human DNA Database"},
    {&ShellState::MwDbPath, true, true, false, "Reading MW Database"},
}};

enum class FileEnd { Read, Cancelled };

class Loader {
public:
    Loader(ProgramTable& programs, const DatabaseLoadServices& services) : programs_(programs), s_(services) {}

    // Reads one database into the table. A file that cannot be opened (no permission, no regular
    // file, no descriptor left) is left unread with a log line that says why. A run-time error of
    // the file or the cipher ends this database only, with a log line and no message, as the next
    // database may well be sound.
    FileEnd Read(const Database& db, const std::string& path) {
        std::optional<LineFile> file;
        try {
            file.emplace(path);
        } catch (const RunTimeError& error) {
            // A main database that is not there has its two notes already.
            if (error.Number() != kFileNotFound) s_.log.LogError(PathText(path), error.Source(), error.Description());
            return FileEnd::Read;
        }
        long linesTaken = 0;
        try {
            return ReadLines(db, path, *file, linesTaken);
        } catch (const RunTimeError& error) {
            s_.log.LogError(PathText(path) + " has error on line " + std::to_string(linesTaken + 1), error.Source(),
                            error.Description());
            return FileEnd::Read;
        }
    }

private:
    // lineNumber: the lines taken so far; an error raised here is about the next one.
    FileEnd ReadLines(const Database& db, const std::string& path, LineFile& file, long& lineNumber) {
        DatabaseLines lines(file, db.enciphered, db.rangeLines);
        while (!lines.AtEnd()) {
            if (db.enciphered && s_.screen.ReplySlot(kSplash) == "Exit") {
                // The logo click, and the way to end a load early: the workers stop first.
                lines.Stop();
                s_.screen.SetReplySlot(kSplash, "");
                s_.screen.DoEvents();
                file.Close();
                s_.screen.HideStatus(kSplash);
                s_.screen.DoEvents();
                return FileEnd::Cancelled;
            }
            DatabaseLine line = lines.Take();
            using Kind = DatabaseLine::Kind;
            if (line.kind == Kind::Unreadable) throw std::move(*line.Error);
            ++lineNumber;
            if (line.kind == Kind::Empty || line.kind == Kind::Skipped) continue;

            if (programs_.ProgramCount() % kCountStep == 0) {
                s_.screen.SetStatusLine(kSplash, 1, std::to_string(programs_.ProgramCount()));
                s_.screen.DoEvents();
            }
            s_.screen.DoEvents();

            if (line.kind == Kind::FormatError) {
                lines.Stop();
                ReportFormatError(path, lineNumber, line.Text);
                file.Close();
                s_.screen.HideStatus(kSplash);
                s_.screen.DoEvents();
                return FileEnd::Read;
            }
            if (line.Record) programs_.Add(std::move(*line.Record));
        }
        return FileEnd::Read;
    }

    void ReportFormatError(const std::string& path, long lineNumber, const std::string& line) {
        const std::string text =
            PathText(path) + " has error on line " + std::to_string(lineNumber) + " : " + ShownLine(line);
        s_.log.LogNote(text + ". Aborting.");
        s_.prompts.PlaySound("DatabaseError.mp3");
        s_.screen.SystemMessageBox(text, "Error in Database");
    }

    ProgramTable& programs_;
    const DatabaseLoadServices& s_;
};

void LoadOnce(ProgramTable& Programs, const ShellState& paths, const DatabaseLoadServices& services) {
    Screen& screen = services.screen;
    if (!Exists(paths.MainDbPath, services.log)) {
        services.log.LogNote(PathText(paths.MainDbPath) + " not found.");
        services.log.LogNote("Searching for " + PathText(paths.MainDbPath));
    }
    // The status windows have no title bar, so the empty title needs no call.
    screen.SetStatusLine(kSplash, 0, "Loading Databases");
    screen.SetStatusLine(kSplash, 1, "");
    screen.ShowStatus(kSplash);
    screen.DoEvents();

    Programs.Clear();
    Loader loader(Programs, services);
    for (const Database& db : kDatabases) {
        const std::string& path = paths.*db.path;
        // Something there that is no file (a folder, a FIFO, a link loop) is not skipped as
        // missing: the reader refuses it with a log line that names it.
        if (db.optional && !IsPresent(path)) continue;
        screen.SetStatusLine(kSplash, 0, db.statusText);
        screen.DoEvents();
        if (loader.Read(db, path) == FileEnd::Cancelled) return;
        // A refresh asked for meanwhile reads every file again: no need to read the rest twice.
        if (Programs.RefreshPending) return;
    }
    screen.HideStatus(kSplash);
    screen.DoEvents();
}
} // namespace

void LoadDatabases(ProgramTable& Programs, const ShellState& paths, const DatabaseLoadServices& services) {
    // A refresh asked for in one of the load's turns would empty the table under the load and
    // leave the rest of the files read twice. It is noted instead, and the load starts over when
    // the one under way returns: that one may have read Custom.csv before a program was saved.
    if (Programs.Loading) {
        Programs.RefreshPending = true;
        return;
    }
    Programs.Loading = true;
    struct Done {
        ProgramTable& table;
        ~Done() { table.Loading = false; }
    } done{Programs};
    do {
        Programs.RefreshPending = false;
        LoadOnce(Programs, paths, services);
    } while (Programs.RefreshPending);
}

} // namespace vx
