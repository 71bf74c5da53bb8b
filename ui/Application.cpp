#include "ui/Application.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>

#include "shell/RunTimeError.h"
#include "shell/Startup.h"
#include "ui/DatabaseWiring.h"
#include "ui/GeneratorMaintenance.h"
#include "ui/Look.h"
#include "ui/MainWindow.h"
#include "ui/MemorySlotWindow.h"
#include "ui/PresetsController.h"
#include "ui/ProgramEditorWindow.h"
#include "ui/ProgramListController.h"
#include "ui/QtLauncher.h"
#include "ui/QtPromptPlayer.h"

namespace vx {
namespace {

template <class Seam, class Default> Seam& OwnOr(Seam* given, std::unique_ptr<Seam>& own) {
    if (!given) own = std::make_unique<Default>();
    return given ? *given : *own;
}

} // namespace

Application::Application(ApplicationOptions options)
    : options_(std::move(options)), log_(state_.folders, clock_, screen_),
      link_(state_.Generator, clock_, screen_, log_),
      prompts_(state_.folders, OwnOr<PromptPlayer, QtPromptPlayer>(options_.player, ownPlayer_), log_) {
    InitArtwork();
    QApplication::setApplicationName(QStringLiteral("Vorentix"));
    QApplication::setWindowIcon(QIcon(Artwork("icon.svg")));
    Launcher& launcher = OwnOr<Launcher, QtLauncher>(options_.launcher, ownLauncher_);
    main_ = std::make_unique<MainWindow>(state_, screen_, log_, prompts_, launcher,
                                         [this](int code) { EndProcess(code); });
    DataSteps steps;
    // One call whose result is not used: the cipher object checks its tables before any line is read.
    steps.CreateCipher = [this] { state_.Crypt.EncryptDecrypt("", false); };
    InstallDatabaseLoading(*main_, state_, screen_, log_, prompts_, steps);
    InstallProgramList(*main_, state_, screen_, log_, steps);
    main_->SetDataSteps(std::move(steps));
    InstallProgramEditor(*main_, state_, screen_, log_);
    MemorySlotWindow* slotWindow = InstallMemorySlots(*main_, state_, screen_, log_, link_);
    // Owned by the main window, as the other controllers are.
    new PresetsController(*main_, state_, screen_, log_, link_, [slotWindow] { slotWindow->Present(); });
    InstallMaintenance(*main_, state_, screen_, log_, link_);
}

Application::~Application() = default;

int Application::Start() {
    StartupOutcome outcome;
    try {
        outcome = RunStartup(state_, {screen_, log_, prompts_, instance_, *main_});
    } catch (const RunTimeError& e) {
        // Start-up has no way to go on without its tables, folders or lock: say why, then end.
        log_.LogError("Form_Load", e.Source(), e.Description());
        screen_.SystemMessageBox(e.Description(), "Error");
        return kExitStartupFailed;
    }
    switch (outcome) {
    case StartupOutcome::NotInstalled: return kExitNotInstalled;
    case StartupOutcome::AlreadyRunning: return kExitAlreadyRunning;
    case StartupOutcome::Running: break;
    }
    main_->FitToScreen(); // the skin may have changed the size of the menu bar
    main_->show();
    return 0;
}

void Application::EndProcess(int code) {
    // The end comes at once, wherever the exit was confirmed: returning would let the operation
    // that gave the window system that turn (a store, a preset, the test report) carry on and talk
    // to the generator after the operator's Yes.
    std::fflush(nullptr);
    if (options_.endProcess) return options_.endProcess(code);
    std::_Exit(code);
}

} // namespace vx
