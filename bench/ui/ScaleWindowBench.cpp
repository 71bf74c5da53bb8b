// The 100,000-program installation with the application's Qt windows: the load under the status
// window with its turns to the window system, the program list box taking every row, and start-up
// to a shown main window. This program also holds the core scale benchmarks, so that the ratios
// to OpenSSL come from one run.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <cstdlib>
#include <filesystem>

#include "bench/SyntheticInstallation.h"
#include "support/Recorders.h"
#include "support/TempDir.h"
#include "ui/Application.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowRig.h"
#include "ui/ProgramListController.h"

namespace {

using namespace vx;
using bench::TheSyntheticInstallation;

void BM_ScaleLoadDatabasesQtScreen(benchmark::State& st) {
    QtScreen screen;
    bench::MeasureLoad(st, screen);
}
BENCHMARK(BM_ScaleLoadDatabasesQtScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

// The main window's fill for an empty search box: every program becomes a row of the list box.
void BM_ScaleListBoxFill(benchmark::State& st) {
    test::MainWindowRig rig;
    rig.state.Programs = TheSyntheticInstallation().Table();
    DataSteps steps;
    ProgramListController* controller = InstallProgramList(rig.main, rig.state, rig.screen, rig.log, steps);
    rig.main.show();
    for (auto _ : st) {
        controller->FillProgramList();
        QCoreApplication::processEvents(); // the list lays out and paints its rows
    }
    if (rig.main.ui().ListBoxW1->count() != bench::kScalePrograms) st.SkipWithError("not every row is listed");
}
BENCHMARK(BM_ScaleListBoxFill)->Unit(benchmark::kMillisecond)->UseRealTime();

// Start-up in the installation folder until the main window is shown, the application's end included.
void BM_ScaleStartUp(benchmark::State& st) {
    bench::SyntheticInstallation& inst = TheSyntheticInstallation();
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(inst.folder);
    test::RecordingPromptPlayer player;
    test::RecordingLauncher launcher;
    for (auto _ : st) {
        ApplicationOptions options;
        options.player = &player;
        options.launcher = &launcher;
        options.endProcess = [](int) {};
        Application app(options);
        if (app.Start() != 0) {
            st.SkipWithError("start-up did not show the main window");
            break;
        }
        QCoreApplication::processEvents();
        if (app.State().Programs.ProgramCount() != bench::kScalePrograms) st.SkipWithError("not every program was loaded");
    }
    std::filesystem::current_path(before);
}
BENCHMARK(BM_ScaleStartUp)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
