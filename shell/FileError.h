#pragma once
// The run-time errors of a refused file operation, by the numbers the system gives them. Every
// description names the file, so a log line or a message says which one and why.

#include <string>

#include "shell/RunTimeError.h"

namespace vx {

// What the refused operation meant to do. A missing name is a file not found when it was to be
// read, and a missing folder on the way when a file was to be made there.
enum class FileAccess { Read, Write };

// Raises the error for the errno of the failure: 53 "File not found" (nothing to read under the
// name), 76 "Path not found" (no folder to make a file in), 61 "Disk full", 70 "Permission denied",
// 67 "Too many files" (no descriptor left, in the process or the system), and kPathFileAccessError
// with the system's own reason for the rest.
[[noreturn]] void RaiseFileError(const char* source, const std::string& path, int error,
                                 FileAccess access = FileAccess::Write);
// The same error, for a caller that reports it rather than raising it.
RunTimeError FileErrorFor(const char* source, const std::string& path, int error, FileAccess access);
// kPathFileAccessError for a file refused for the reason given, in words of the caller's own.
[[noreturn]] void RaiseFileAccessError(const char* source, const std::string& path, const std::string& reason);

} // namespace vx
