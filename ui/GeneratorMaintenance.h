#pragma once
// The Utils menu's work on the generator: the test report (shown in the test report window), and
// the memory dump and erase of a model 2, whose menu items stay switched off.

namespace vx {

struct AppState;
class ErrorLog;
class GeneratorLink;
class MainWindow;
class QtScreen;

// Connects mnuTestReport_Click, mnuSaveVorentixMemory_Click and mnuEraseVorentix_Click.
void InstallMaintenance(MainWindow& main, AppState& state, QtScreen& screen, ErrorLog& log, GeneratorLink& link);

} // namespace vx
