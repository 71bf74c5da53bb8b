#include "shell/Files.h"

namespace vx {

bool Exists(const std::string&, ErrorLog&) { return false; }
bool KillFile(const std::string&, ErrorLog&) { return false; }
bool IsADirectory(const std::string&) { return false; }
bool KillDir(const std::string&, ErrorLog&) { return false; }
void ShellOpenFile(const std::string& path, Launcher& launcher, const Folders&) { launcher.OpenDocument(path); }

} // namespace vx
