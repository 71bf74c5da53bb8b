#pragma once
// A temporary installation folder, current while it lives, and the options of an application that
// runs in it with recording doubles of the prompt player and the launcher.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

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
        options.player = &player;
        options.launcher = &launcher;
        options.endProcess = [](int) {};
        return options;
    }

    // An application of this installation (its main database present) whose port list holds the
    // given VORENTIX_PORTS entry, as a simulated generator prints it; the environment is left as it was.
    std::unique_ptr<Application> ApplicationWithGenerator(const std::string& portEntry) {
        return ApplicationWithGenerator(portEntry, Options());
    }
    std::unique_ptr<Application> ApplicationWithGenerator(const std::string& portEntry, ApplicationOptions options) {
        install.Write("Frequencies.kfd", "");
        setenv("VORENTIX_PORTS", portEntry.c_str(), 1);
        auto app = std::make_unique<Application>(std::move(options));
        unsetenv("VORENTIX_PORTS");
        return app;
    }

    TempDir install;
    RecordingPromptPlayer player;
    RecordingLauncher launcher;

private:
    std::filesystem::path before_;
};

} // namespace vx::test
