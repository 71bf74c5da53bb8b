#pragma once
// The main window over a fresh state on a temporary application folder, with recording doubles of
// the prompt player and the launcher: the base of the window tests of one controller at a time.

#include "generator/AppState.h"
#include "shell/ErrorLog.h"
#include "shell/Prompts.h"
#include "support/Recorders.h"
#include "support/TempErrorLog.h"
#include "ui/MainWindow.h"
#include "ui/QtScreen.h"

namespace vx::test {

struct MainWindowRig {
    TempErrorLog rig;
    AppState state;
    QtScreen screen;
    ErrorLog log{state.folders, rig.clock, screen};
    RecordingPromptPlayer player;
    RecordingLauncher launcher;
    Prompts prompts{state.folders, player, log};
    MainWindow main{state, screen, log, prompts, launcher, [](int) {}};
};

} // namespace vx::test
