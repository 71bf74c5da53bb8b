/*
 * Wraps std::filesystem tests and removals in their error_code form, so that a failure is logged
 * or turned into false rather than thrown. Exists and KillFile share Found, which treats a missing
 * name, or a path part that is no folder, as plain absence and hands any other error back for the
 * log line.
 */
#include "shell/Files.h"

#include <filesystem>
#include <system_error>

#include "shell/Paths.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

bool Hidden(const std::string& name) {
    const std::size_t slash = name.rfind(kPathSeparator);
    const std::size_t first = slash == std::string::npos ? 0 : slash + 1;
    // Only the last path part counts: "dir/.x" is hidden, ".dir/x" is not, and a name ending in a
    // separator is never hidden.
    return first < name.size() && name[first] == '.';
}

bool NotThere(const std::error_code& ec) {
    return ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
}

// What a directory search for a plain file name finds: a file that is not a folder and not hidden.
// An error other than "not there" is left in ec.
bool Found(const std::string& name, std::error_code& ec) {
    ec.clear();
    if (name.empty()) return false;
    const fs::file_status status = fs::status(name, ec);
    if (ec) {
        if (NotThere(ec)) ec.clear();
        return false;
    }
    return fs::is_regular_file(status) && !Hidden(name);
}

} // namespace

bool Exists(const std::string& FileName, ErrorLog& log) {
    std::error_code ec;
    const bool found = Found(FileName, ec);
    if (ec) log.LogError("Exists", "stat", ec.message());
    return found;
}

bool KillFile(const std::string& FileName, ErrorLog& log) {
    std::error_code ec;
    // Hidden files and folders are never removed here, because Found refuses them before remove is
    // tried.
    if (Found(FileName, ec) && fs::remove(FileName, ec)) return true;
    if (ec) log.LogError("KillFile", FileName, ec.message());
    return false;
}

bool IsADirectory(const std::string& TheName) {
    std::error_code ec;
    return !TheName.empty() && fs::is_directory(TheName, ec);
}

bool IsPresent(const std::string& name) {
    std::error_code ec;
    const fs::file_status status = fs::status(name, ec);
    return ec ? !NotThere(ec) : fs::exists(status);
}

bool KillDir(const std::string& DirName, ErrorLog& log) {
    if (!IsADirectory(DirName)) return false;
    std::error_code ec;
    fs::remove(DirName, ec); // an empty folder only, as rmdir
    if (ec) {
        log.LogError("KillDir", "rmdir", ec.message());
        return false;
    }
    // symlink_status is used, so a link still standing under the name counts as not gone.
    return !fs::exists(fs::symlink_status(DirName, ec));
}

bool ReturnToAppDir(const Folders& folders) {
    std::error_code ec;
    fs::current_path(folders.AppDir, ec);
    return !ec;
}

void ShellOpenFile(const std::string& path, Launcher& launcher, const Folders& folders) {
    launcher.OpenDocument(path);
    ReturnToAppDir(folders);
}

} // namespace vx
