#pragma once
// The database loading of the main window: start-up's load steps and the menu item
// Programs > Refresh.

#include "generator/AppState.h"
#include "shell/ErrorLog.h"
#include "shell/Prompts.h"
#include "shell/Screen.h"
#include "ui/MainWindow.h"

namespace vx {

// Puts LoadDatabases and LoadEncyclopedia into the steps (before the main window takes them) and
// makes Refresh reload the databases and refill the program list.
void InstallDatabaseLoading(MainWindow& main, AppState& state, Screen& screen, ErrorLog& log, Prompts& prompts,
                            DataSteps& steps);

} // namespace vx
