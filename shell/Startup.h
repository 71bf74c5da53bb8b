#pragma once
// Start-up of the application, from the check for the installation to the loaded databases. The
// steps that belong to the windows or to other subsystems are asked of a StartupHost, so that the
// order of the whole lives here, in one place.

#include <string>

#include "shell/ErrorLog.h"
#include "shell/Folders.h"
#include "shell/Prompts.h"
#include "shell/Screen.h"
#include "shell/SingleInstance.h"

namespace vx {

inline constexpr const char* kVersionText = "20260820";
inline constexpr const char* kUsersGuideFile = "Vorentix_Users_Guide_20210604.pdf";
inline constexpr const char* kMainDbFile = "Frequencies.kfd";
inline constexpr const char* kFirstRunMarker = "New.txt";

// Where the application lives when it is started from the root folder "/", which is no place for
// an installation: the fixed installation folder of the Linux packages.
inline constexpr const char* kFallbackAppDir = "/opt/vorentix";

// The shell's share of the application state: folders, paths and fixed texts, set by start-up.
struct ShellState {
    Folders folders;
    std::string CustomDbPath;
    std::string MainDbPath;
    std::string DnaDbPath;
    std::string DnaNhDbPath;
    std::string MwDbPath;
    std::string EncyclopediaPath;
    std::string UsersGuideFile;
    std::string VersionText;
    std::string SkinFile;
    bool Host64Bit = false;
};

// The steps of start-up that the main window and the other subsystems carry out.
class StartupHost {
public:
    virtual ~StartupHost() = default;
    virtual void SetTitle(const std::string& title) = 0;
    // Loads the skin file and applies it to the windows; a skin that cannot be loaded leaves the
    // default look.
    virtual void ApplySkin(const std::string& skinFile) = 0;
    virtual void SetPresetCaption(int index, const std::string& caption) = 0;
    // Creates the cipher object, whose construction checks its tables before any line is read.
    virtual void CreateCipher() = 0;
    virtual void LoadDatabases() = 0;
    virtual void FillProgramList() = 0;
    virtual void LoadEncyclopedia() = 0;
};

enum class StartupOutcome { Running, NotInstalled, AlreadyRunning };

struct StartupServices {
    Screen& screen;
    ErrorLog& log;
    Prompts& prompts;
    SingleInstance& instance;
    StartupHost& host;
};

// Runs start-up in the process's current folder. NotInstalled and AlreadyRunning mean the
// process must end; the operator has been told why. A run-time error (a lock file that cannot be
// taken among them) passes to the caller, which must tell the operator and end.
StartupOutcome RunStartup(ShellState& state, const StartupServices& services);

// The application folder for a current folder: the folder itself, or kFallbackAppDir for "/".
std::string AppDirFor(const std::string& currentFolder);

// True when the operating system is 64-bit, whatever the width of this process.
bool IsHost64Bit();

} // namespace vx
