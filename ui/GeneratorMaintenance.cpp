/*
 * Wires the three Utils menu signals to a Maintenance object made afresh on each click. The test
 * report's result, when there is one, fills and raises the report window that the main window
 * owns. The lambdas hold references to the application's state, screen, log and link, so these
 * must outlive the main window's connections.
 */
#include "ui/GeneratorMaintenance.h"

#include "generator/AppState.h"
#include "generator/Maintenance.h"
#include "ui/GeneratorLink.h"
#include "ui/MainWindow.h"
#include "ui/QtScreen.h"
#include "ui/TestReportWindow.h"

namespace vx {

void InstallMaintenance(MainWindow& main, AppState& state, QtScreen& screen, ErrorLog& log, GeneratorLink& link) {
    // Made at each click: the version text is known only once start-up has run.
    const auto maintenance = [&state, &screen, &log, &link] {
        // The connect step is passed as a callable, so the port search runs only when an operation
        // asks for the generator, not when the object is made.
        return Maintenance([&link] { return link.Search().ConnectGenerator(); }, link.Exchange(), state.Generator,
                           state.folders, screen, log, state.VersionText);
    };
    QObject::connect(&main, &MainWindow::mnuTestReport_Click, &main, [&main, maintenance] {
        const auto report = maintenance().mnuTestReport_Click();
        // An empty result means no report was produced, and the window is left as it was.
        if (!report) return;
        TestReportWindow& window = main.TestReport();
        window.Fill(*report);
        window.show();
        window.raise();
        window.activateWindow(); // Enter and Escape close it
    });
    QObject::connect(&main, &MainWindow::mnuSaveVorentixMemory_Click, &main,
                     [maintenance] { maintenance().mnuSaveVorentixMemory_Click(); });
    QObject::connect(&main, &MainWindow::mnuEraseVorentix_Click, &main,
                     [maintenance] { maintenance().mnuEraseVorentix_Click(); });
}

} // namespace vx
