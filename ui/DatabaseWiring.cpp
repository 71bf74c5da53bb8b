#include "ui/DatabaseWiring.h"

#include "database/DatabaseLoader.h"
#include "database/Encyclopedia.h"

namespace vx {

void InstallDatabaseLoading(MainWindow& main, AppState& state, Screen& screen, ErrorLog& log, Prompts& prompts,
                            DataSteps& steps) {
    steps.LoadDatabases = [&state, &screen, &log, &prompts] {
        LoadDatabases(state.Programs, state, {screen, log, prompts});
    };
    steps.LoadEncyclopedia = [&state, &screen, &log] {
        LoadEncyclopedia(state.Encyclopedia, state.EncyclopediaPath, screen, log, state.Crypt);
    };
    // The refill runs whatever the load did, also after a stop from the status window.
    QObject::connect(&main, &MainWindow::mnuRefreshDatabase_Click, &main, [&main] {
        main.LoadDatabases();
        main.FillProgramList();
    });
}

} // namespace vx
