#pragma once
// The main window's program list, search, text area, run list and duration box: turns their events
// into the core's program-list, run-list and frequency-list operations and shows the results.
// The right mouse button on a row stays with MainWindow::ListBoxW1_RightClick; its row reaches the
// program through AppState::ProgramList.ProgramAt.

#include <QObject>

#include "generator/AppState.h"
#include "shell/ErrorLog.h"
#include "shell/Screen.h"
#include "ui/MainWindow.h"

namespace vx {

struct ProgramListView;

class ProgramListController final : public QObject {
    Q_OBJECT
public:
    ProgramListController(MainWindow& main, AppState& state, Screen& screen, ErrorLog& log);

    void FillProgramList();            // search button, Enter, start-up and every reload
    void ShowProgramDetails();         // a click on a row
    void Image7_Click();               // add the selected rows
    void AddCurrentProgram();          // double-click on a row
    void List2_DblClick();             // remove the double-clicked entry
    void ClearProgramSelection();      // the clear button
    void Text22_LostFocus();           // the duration box
    void FillList5List7();             // rebuild and show the frequency list and the run time

private:
    void ShowText(const ProgramListView& view);
    void ShowRunList();

    MainWindow& main_;
    AppState& state_;
    Screen& screen_;
    ErrorLog& log_;
};

// Makes the controller (owned by the main window), connects it and hands start-up its fill step.
ProgramListController* InstallProgramList(MainWindow& main, AppState& state, Screen& screen, ErrorLog& log,
                                          DataSteps& steps);

} // namespace vx
