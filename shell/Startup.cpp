/*
 * RunStartup fills ShellState. It checks that the main database is in the current folder, derives
 * AppDir and its folders and file paths, sets the title, skin and preset captions, and takes the
 * single-instance lock. Only then does it make the cipher, greet a first run and load the
 * databases. So a second instance stops before loading anything or deleting the first-run marker.
 * The outcome tells the caller whether to run or quit.
 */
#include "shell/Startup.h"

#include <filesystem>
#include <string_view>
#include <sys/utsname.h>
#include <system_error>

#include "shell/Files.h"
#include "shell/Paths.h"

namespace vx {
namespace {

// One level, like the folders of an installation: a folder that cannot be made is left to the
// operations that use it (the error log then shows its lines on the screen instead).
void MakeFolderWhenMissing(const std::string& folder) {
    // create_directory makes only the last level, and its error is ignored.
    if (IsADirectory(folder)) return;
    std::error_code ignored;
    std::filesystem::create_directory(folder, ignored);
}

std::string CurrentFolder() {
    std::error_code ec;
    const std::filesystem::path current = std::filesystem::current_path(ec);
    // A current folder that cannot be read is taken as "/", which AppDirFor then replaces with
    // kFallbackAppDir.
    return ec ? std::string("/") : current.string();
}

} // namespace

std::string AppDirFor(const std::string& currentFolder) {
    // Any folder other than "/" is used as it is.
    return currentFolder == "/" ? std::string(kFallbackAppDir) : currentFolder;
}

bool IsHost64Bit() {
    // A build with 8-byte pointers is 64-bit without asking. Otherwise the machine name decides:
    // "x86_64" gives true, "i686" false, and a failed uname false.
    if constexpr (sizeof(void*) >= 8) return true;
    utsname name{};
    if (::uname(&name) != 0) return false;
    return std::string_view(name.machine).find("64") != std::string_view::npos;
}

StartupOutcome RunStartup(ShellState& state, const StartupServices& services) {
    state.UsersGuideFile = kUsersGuideFile;
    state.VersionText = kVersionText;

    // The installation is recognised by its main database in the current folder.
    if (!Exists(kMainDbFile, services.log)) {
        // Returns before any folder or path is set.
        services.screen.SystemMessageBox("Please start Vorentix from the installed directory", "Error");
        return StartupOutcome::NotInstalled;
    }

    Folders& folders = state.folders;
    // AppDir is the folder in which the relative main database name was just found.
    folders.AppDir = AppDirFor(CurrentFolder());
    folders.DataDir = JoinPath(folders.AppDir, "Data");
    MakeFolderWhenMissing(folders.DataDir);
    folders.SoundsDir = JoinPath(folders.AppDir, "SystemSounds");
    MakeFolderWhenMissing(folders.SoundsDir);
    state.CustomDbPath = JoinPath(folders.AppDir, "Custom.csv");

    services.host.SetTitle("Quarel Vorentix " + state.VersionText);

    services.screen.DoEvents();
    state.SkinFile = JoinPath(JoinPath(folders.AppDir, "Skins"), "Vista.cjstyles");
    services.host.ApplySkin(state.SkinFile);

    state.MainDbPath = JoinPath(folders.AppDir, kMainDbFile);
    state.DnaDbPath = JoinPath(folders.AppDir, "DNA_Frequencies.kfd");
    state.DnaNhDbPath = JoinPath(folders.AppDir, "DNA_Frequencies_NH.kfd");
    state.MwDbPath = JoinPath(folders.AppDir, "MW_Frequencies.kfd");
    state.EncyclopediaPath = JoinPath(folders.AppDir, "Encyclopedia.kfd");

    services.host.SetPresetCaption(0, "Blood Purifier\r\n120 Minutes");
    services.host.SetPresetCaption(1, "Zapper\r\n63 Minutes");
    services.host.SetPresetCaption(3, "Low Power\r\nCable");
    services.host.SetPresetCaption(2, "High Power\r\nCable");

    // Acquire throws a RunTimeError for a lock file it cannot use; that error is not caught here
    // and leaves RunStartup.
    if (!services.instance.Acquire(folders.AppDir)) {
        services.prompts.PlaySound("VorentixAlreadyRunning.mp3");
        services.screen.SystemMessageBox("Vorentix is already running.", "Please use the 'OK' button to exit.");
        return StartupOutcome::AlreadyRunning;
    }

    services.host.CreateCipher();
    // Used by the driver command to pick the x64 or x86 installer.
    state.Host64Bit = IsHost64Bit();

    // A fresh installation greets the operator once.
    if (Exists(kFirstRunMarker, services.log)) {
        services.prompts.PlaySound("WelcomeToVorentix.mp3");
        // PlaySound returns at once, so the marker is removed while the greeting plays, and the
        // greeting is not repeated at the next start.
        KillFile(kFirstRunMarker, services.log);
    }

    services.host.LoadDatabases();
    services.host.FillProgramList();
    services.host.LoadEncyclopedia();
    services.screen.DoEvents();
    return StartupOutcome::Running;
}

} // namespace vx
