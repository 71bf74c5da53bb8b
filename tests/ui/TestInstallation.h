#pragma once
// A temporary installation folder, current while it lives, and the options of an application that
// runs in it with recording doubles of the prompt player and the launcher.

#include <filesystem>

#include "support/Recorders.h"
#include "support/TempDir.h"
#include "ui/Application.h"

namespace vx::test {

class TestInstallation {
public:
    TestInstallation() : before_(std::filesystem::current_path()) { std::filesystem::current_path(install.Path()); }
    ~TestInstallation() { std::filesystem::current_path(before_); }
    TestInstallation(const TestInstallation&) = delete;
    TestInstallation& operator=(const TestInstallation&) = delete;

    ApplicationOptions Options() {
        ApplicationOptions options;
        options.lockPath = runtime.Path() + "/vorentix.lock";
        options.player = &player;
        options.launcher = &launcher;
        options.endProcess = [](int) {};
        return options;
    }

    TempDir install;
    TempDir runtime;
    RecordingPromptPlayer player;
    RecordingLauncher launcher;

private:
    std::filesystem::path before_;
};

} // namespace vx::test
