#pragma once
// The error log DataDir/Error.log: one line per entry, only ever appended.

#include <string>

#include "shell/Clock.h"
#include "shell/Folders.h"
#include "shell/Screen.h"

namespace vx {

class ErrorLog {
public:
    ErrorLog(const Folders& folders, Clock& clock, Screen& screen)
        : folders_(folders), clock_(clock), screen_(screen) {}

    // Appends "Error in " tag "  " first ", " second "  " date and time, CR LF. After a successful
    // write the current folder is AppDir again; when the log cannot be written the line is shown
    // in the system message box instead and the current folder is left as it was. After such a
    // box, lines that cannot be written are dropped without one, until a line is written again.
    // Nothing is written when DataDir is a link or a folder of another user: the first line of the
    // session then goes to the box with a word on why, the others are dropped.
    void LogError(const std::string& tag, const std::string& first, const std::string& second);

    // A note that is not a run-time error: the text as tag, both texts empty.
    void LogNote(const std::string& text) { LogError(text, "", ""); }

    // The line that LogError writes, without its CR LF.
    std::string FormatLine(const std::string& tag, const std::string& first, const std::string& second);

private:
    const Folders& folders_;
    Clock& clock_;
    Screen& screen_;
    bool silenced_ = false; // a failed line has been shown and none written since
    bool refusalTold_ = false; // the operator knows that DataDir is not the program's to write
};

// The general date form: the locale's short date, a blank and its long time; the time is left
// out at exactly midnight.
std::string GeneralDateText(const std::tm& when);

} // namespace vx
