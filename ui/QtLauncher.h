#pragma once
// Documents open in the desktop's viewer; programs start detached, with an argument list.

#include <chrono>

#include "shell/Launcher.h"

namespace vx {

class QtLauncher final : public Launcher {
public:
    // How long a document's opener is waited for before a viewer that it keeps running in the
    // foreground counts as opened.
    static constexpr std::chrono::milliseconds kOpenerWait{5000};

    explicit QtLauncher(std::chrono::milliseconds openerWait = kOpenerWait) : openerWait_(openerWait) {}

    // Through xdg-open where the desktop has it, which says by its exit code whether a viewer
    // started (0), none was found or the viewer failed; a viewer still running after the wait
    // counts as opened.
    DocumentOpening OpenDocument(const std::string& path) override;
    bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingFolder) override;

private:
    std::chrono::milliseconds openerWait_;
};

} // namespace vx
