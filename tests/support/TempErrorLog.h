#pragma once
// An error log on a real temporary application folder (with its Data and SystemSounds folders),
// a manual clock and a scripted screen. Logging makes AppDir the current folder, so the folder
// that was current before is restored at the end.

#include <filesystem>
#include <string>
#include <vector>

#include "shell/ErrorLog.h"
#include "shell/Folders.h"
#include "shell/Paths.h"
#include "support/ManualClock.h"
#include "support/ScriptedScreen.h"
#include "support/TempDir.h"

namespace vx::test {

class TempErrorLog {
public:
    TempErrorLog() : before_(std::filesystem::current_path()) {
        folders.AppDir = dir.Path();
        folders.DataDir = JoinPath(dir.Path(), "Data");
        folders.SoundsDir = JoinPath(dir.Path(), "SystemSounds");
        std::filesystem::create_directory(folders.DataDir);
        std::filesystem::create_directory(folders.SoundsDir);
    }
    ~TempErrorLog() {
        std::error_code ec;
        std::filesystem::current_path(before_, ec);
    }
    TempErrorLog(const TempErrorLog&) = delete;
    TempErrorLog& operator=(const TempErrorLog&) = delete;

    // The lines of Data/Error.log without their CR LF.
    std::vector<std::string> Lines() const {
        const std::string text = dir.Read("Data/Error.log");
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(text.substr(start, end - start));
        if (start < text.size()) lines.push_back(text.substr(start)); // an unterminated tail shows too
        return lines;
    }

    TempDir dir;
    Folders folders;
    ManualClock clock;
    ScriptedScreen screen;
    ErrorLog log{folders, clock, screen};

private:
    std::filesystem::path before_;
};

} // namespace vx::test
