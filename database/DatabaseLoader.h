#pragma once
// Loading the program table: Custom.csv first, then the four enciphered databases in their fixed
// order, under the status window Splash, whose logo click ("Exit" in its reply slot) stops the load.

#include "database/ProgramTable.h"
#include "shell/ErrorLog.h"
#include "shell/Prompts.h"
#include "shell/Screen.h"
#include "shell/Startup.h"

namespace vx {

struct DatabaseLoadServices {
    Screen& screen;
    ErrorLog& log;
    Prompts& prompts;
};

// Rebuilds the table from the database paths of the state. The enciphered files are deciphered a
// bounded number of lines ahead on worker threads; the table, the screen and the log are touched
// by the calling thread alone, line by line in file order. "Exit" in Splash's reply slot stops the
// load before the next enciphered line, workers first. A line without exactly 7 separating
// commas, or longer than any program line, ends the reading of its file with a log line, a prompt
// and a message box; a line that cannot be read or deciphered ends it with a log line alone; a
// file that is there but cannot be opened (no regular file, no permission) is not read, with a log
// line that says why; one that is not there is passed over quietly (a missing main database has
// its notes); in every case the next database is read. A call
// made while a load is under way (from one of its window-system turns) returns at once and has
// that load start over when it returns, so the table ends up holding the files as they are then.
void LoadDatabases(ProgramTable& Programs, const ShellState& paths, const DatabaseLoadServices& services);

} // namespace vx
