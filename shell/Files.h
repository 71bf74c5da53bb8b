#pragma once
// File and folder tests, deletion, and opening a document with the desktop. A relative name is
// looked up in the process's current folder.

#include <string>

#include "shell/ErrorLog.h"
#include "shell/Folders.h"
#include "shell/Launcher.h"

namespace vx {

// True for a plain file that a directory search shows: not "", not a folder, not hidden (a name
// beginning with "."). An error other than "not there" logs "Exists" and gives false.
bool Exists(const std::string& FileName, ErrorLog& log);

// Deletes the file when Exists would find it. Not found: false, no log line. An error logs
// "KillFile" with the name and gives false.
bool KillFile(const std::string& FileName, ErrorLog& log);

// True when the name is a folder; false, without a log line, when it cannot be examined.
bool IsADirectory(const std::string& TheName);

// True when something is under the name (a folder or a device too), or when the name cannot be
// examined for a reason other than absence (a link loop): whoever reads it then refuses it with
// the reason. False when nothing is there, behind a link neither.
bool IsPresent(const std::string& name);

// Removes an empty folder; true when it is gone afterwards, false when it was no folder. An error
// (for example a folder that is not empty) logs "KillDir" and gives false.
bool KillDir(const std::string& DirName, ErrorLog& log);

// Makes AppDir the current folder again, as after a log line or an outside program; false when
// that failed. Relative names elsewhere rely on it.
bool ReturnToAppDir(const Folders& folders);

// Opens the path with the desktop's default program, then makes AppDir the current folder again.
void ShellOpenFile(const std::string& path, Launcher& launcher, const Folders& folders);

} // namespace vx
