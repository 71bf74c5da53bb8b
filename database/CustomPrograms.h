#pragma once
// Custom programs: the operator's own programs in the plain file Custom.csv. The program editor
// appends one line per new program; deleting a custom program from the program list writes the
// file anew without it, after a copy of the file as it stood to Custom.bak.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "database/ProgramTable.h"
#include "shell/ErrorLog.h"
#include "shell/Screen.h"

namespace vx {

inline constexpr std::string_view kCustomTag = "CUST";
inline constexpr std::string_view kCustomBackupFile = "Custom.bak";
inline constexpr std::int32_t kMaxCustomFrequencies = 1000;
// A frequencies text of this many characters or more is refused.
inline constexpr std::size_t kMaxFrequencyTextLength = 65535;
// Minutes written with a custom program for each of its frequencies.
inline constexpr std::int32_t kMinutesPerFrequency = 3;

inline constexpr std::string_view kFrequencyStringTooLong = "Frequency string is too long";
inline constexpr std::string_view kMaxFrequenciesPrefix = "Maximum number of frequencies is ";
inline constexpr std::string_view kSaveQuestion = "Are you sure you want to save and exit?";
inline constexpr std::string_view kRefreshingDatabase = "Refreshing Database";
inline constexpr std::string_view kFrequenciesBreakLine = "Frequencies cannot contain a double quote or a line break";
// The message for a character that the code page cannot store. No core text can hold that character,
// so the window writes it between the two parts, quoted and with its code point, which still names
// it where no font draws it: The character "X" (U+XXXX) cannot be stored. Please remove it.
inline constexpr std::string_view kUnstorableBefore = "The character ";
inline constexpr std::string_view kUnstorableAfter = " cannot be stored. Please remove it.";

// The name and the description as they are saved: "*" and the double quote become an apostrophe,
// CR goes, LF becomes a blank, so neither can break the line they are written into.
std::string CleanText(std::string_view text);

// The line the editor appends, CR LF included:
//   "name",tag,minutes,"description", "frequencies",,,180
std::string CustomProgramLine(std::string_view name, std::string_view tag, std::int32_t minutes,
                              std::string_view description, std::string_view frequencies);

// True when the frequencies text would break its line: a straight double quote ends the quoted
// field early, and CR or LF splits the line or carries a line break into the program string.
bool BreaksCustomLine(std::string_view frequencies);

// The values of the run-list strings (the text before "=" of every entry), each followed by ",",
// and how many entries there were.
struct CollectedValues {
    std::string Frequencies;
    std::int32_t Count = 0;
};
CollectedValues CollectRunListValues(const std::vector<std::string>& runListStrings);

// Appends the line to the file, creating it when missing, on a line of its own. The file takes the
// line whole or not at all: a crash at any instant leaves the file as it was or with the line. A
// failure raises a run-time error and leaves the file as it was.
void AppendCustomProgram(const std::string& path, std::string_view line);

// Copies customPath to backupPath as it stands, then writes customPath anew without the line of
// program number deleted, every other line kept as it was. That line is found as the loader reads
// the file: its deleted-th program line, ahead of any line that ends the reading. When the file
// cannot be read, or that line does not hold the program the table has at that number (the file
// has changed since it was read), nothing is written and a run-time error is raised. Each file is
// replaced only once its new content is complete on the disk, so neither a failure (raised as a
// run-time error) nor a crash leaves one cut short.
void SaveCustomDatabase(const ProgramTable& programs, std::int32_t deleted, const std::string& customPath,
                        const std::string& backupPath);

// The three boxes of the program editor.
enum class EditorBox { Name, Frequencies, Description };

// What the editor's procedures need of the editor window.
class ProgramEditorView {
public:
    virtual ~ProgramEditorView() = default;
    virtual std::string BoxText(EditorBox box) = 0;
    virtual void SetBoxText(EditorBox box, const std::string& text) = 0;
    // Light red for an empty or refused box, white once a program is saved.
    virtual void SetBoxRefused(EditorBox box, bool refused) = 0;
    // The file the program is appended to and the tag written with it (the hidden labels).
    virtual std::string SavePath() = 0;
    virtual std::string Tag() = 0;
    virtual void SetTarget(const std::string& savePath, const std::string& tag) = 0;
    // Skins the window, shows it without blocking, gives the window system a turn and puts the
    // focus into the name box.
    virtual void Present() = 0;
    virtual void Dismiss() = 0;
    // The message window without waiting for its OK.
    virtual void ShowMessageNoWait(const std::string& title, const std::string& text, bool happy) = 0;
    // When the box holds a character that the code page cannot store (BoxText would give "?" in its
    // place), names the first one: kUnstorableBefore, the character and kUnstorableAfter through
    // ShowMessageNoWait with the sad face, and returns true. Boxes that hold core texts hold none.
    virtual bool TellUnstorableCharacter(EditorBox) { return false; }

    // A save is between its checks and its line in the file (its question lets the window system
    // run): another press of the save button does nothing meanwhile.
    bool SaveUnderWay = false;
};

struct ProgramEditorServices {
    ProgramEditorView& view;
    Screen& screen;
    ErrorLog& log;
    // The main window's hidden refresh button: reloads the databases and refills the program list.
    std::function<void()> PressRefresh;
    std::function<void()> FocusSearchBox;
};

// Programs > New: the editor with whatever its boxes hold.
void mnuNewProgram_Click(const ProgramEditorServices& editor, const std::string& customDbPath);

// The run list's save button: the editor filled with the run list's values and names. Nothing
// happens for an empty run list; too many values or too long a text give a message instead.
void OpenEditorFromRunList(const ProgramEditorServices& editor, const std::vector<std::string>& runListStrings,
                           const std::vector<std::string>& names, std::int32_t MaxEntries,
                           const std::string& customDbPath);

enum class SaveOutcome { Refused, NotConfirmed, Saved, Failed, AlreadySaving };

// The editor's save button. What is written is what was checked before the question, whatever
// happens to the boxes while it waits. A file that cannot be written is named to the operator, with
// the reason, and logged; the editor stays open with its boxes.
SaveOutcome SaveProgram(const ProgramEditorServices& editor);

// Mouse buttons as the list reports them.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;

struct DeleteServices {
    ProgramTable& programs;
    Screen& screen;
    ErrorLog& log;
    std::string customDbPath;
    std::string backupPath;  // Custom.bak beside Custom.csv
    // LoadDatabases, then FillProgramList.
    std::function<void()> Reload;
};

// The right mouse button on the program list: deletes the custom program shown in the current
// row (program number; 0 when the list has no current row) after the operator's Yes; nothing
// while a load of the table or another deletion is under way. The question lets the window
// system run: when the table no longer holds the program it named at that number after the
// answer, nothing is deleted; a file that cannot be written is named to the operator, with the
// reason, and logged. True when it was deleted.
bool DeleteCustomProgram(const DeleteServices& services, int button, std::int32_t program);

} // namespace vx
