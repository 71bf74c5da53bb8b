/*
 * Turns the errno of a refused file operation into a run-time error whose text names the file. The
 * raising functions throw exactly what FileErrorFor returns, so a caller that reports the error
 * and one that raises it give the same number and text.
 */
#include "shell/FileError.h"

#include <cerrno>
#include <cstring>

#include "shell/Paths.h"

namespace vx {
namespace {

RunTimeError AccessError(const char* source, const std::string& path, const std::string& reason) {
    return RunTimeError(kPathFileAccessError, source, "Path/File access error: " + PathText(path) + " (" + reason + ")");
}

} // namespace

RunTimeError FileErrorFor(const char* source, const std::string& path, int error, FileAccess access) {
    const std::string named = PathText(path);
    switch (error) {
    // A missing name splits by intent: a read finds no file (kFileNotFound), while a write means
    // that a folder on the way is missing (76).
    case ENOENT:
        if (access == FileAccess::Read) return RunTimeError(kFileNotFound, source, "File not found: " + named);
        return RunTimeError(76, source, "Path not found: " + named);
    case ENOSPC: return RunTimeError(61, source, "Disk full: " + named);
    case EACCES:
    case EPERM: return RunTimeError(70, source, "Permission denied: " + named);
    case EMFILE:
    case ENFILE: return RunTimeError(67, source, "Too many files: " + named);
    default: break;
    }
    // A file to be written is refused as ELOOP when a link stands in its place (the library's text
    // speaks of loops).
    const std::string reason = error == ELOOP && access == FileAccess::Write ? "Is a link, which is not written through"
                                                                              : std::strerror(error);
    // Every other errno, including ELOOP on a read, becomes kPathFileAccessError, with the path
    // followed by the reason in parentheses.
    return AccessError(source, path, reason);
}

void RaiseFileError(const char* source, const std::string& path, int error, FileAccess access) {
    throw FileErrorFor(source, path, error, access);
}

void RaiseFileAccessError(const char* source, const std::string& path, const std::string& reason) {
    throw AccessError(source, path, reason);
}

} // namespace vx
