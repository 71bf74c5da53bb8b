#pragma once
// The application as one object: its state, the Qt adapters of the seams, the main window, and
// start-up. app/main.cpp runs it; the window tests run it on a temporary installation.

#include <functional>
#include <memory>
#include <string>

#include "generator/AppState.h"
#include "shell/Clock.h"
#include "shell/ErrorLog.h"
#include "shell/Launcher.h"
#include "shell/PromptPlayer.h"
#include "shell/Prompts.h"
#include "shell/SingleInstance.h"
#include "ui/GeneratorLink.h"
#include "ui/QtScreen.h"

namespace vx {

class MainWindow;

// Exit codes of a start that ends before the main window is shown.
inline constexpr int kExitNotInstalled = 1;
inline constexpr int kExitAlreadyRunning = 2;
inline constexpr int kExitStartupFailed = 3;

struct ApplicationOptions {
    PromptPlayer* player = nullptr;       // null: prompts through Qt Multimedia
    Launcher* launcher = nullptr;         // null: the desktop and detached processes
    std::function<void(int)> endProcess;  // empty: the process ends at once, without returning
};

class Application {
public:
    explicit Application(ApplicationOptions options = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Runs start-up in the current folder. 0 when the main window is shown; otherwise the exit
    // code with which the process must end.
    int Start();

    AppState& State() { return state_; }
    QtScreen& Screen() { return screen_; }
    GeneratorLink& Link() { return link_; }
    MainWindow& Main() { return *main_; }

private:
    void EndProcess(int code);

    ApplicationOptions options_;
    AppState state_;
    SystemClock clock_;
    QtScreen screen_;
    ErrorLog log_;
    GeneratorLink link_;
    std::unique_ptr<PromptPlayer> ownPlayer_;
    std::unique_ptr<Launcher> ownLauncher_;
    Prompts prompts_;
    SingleInstance instance_;
    std::unique_ptr<MainWindow> main_;
};

} // namespace vx
