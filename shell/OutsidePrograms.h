#pragma once
// Menu commands that hand work to programs beside the application: the USB driver installer, the
// firmware updaters and the PDF documents. Nothing waits for them or looks at how they fare.
//
// The installers, updaters and the bundled PDF viewer are Windows programs. Elsewhere the PDFs
// open in the desktop's own viewer, and the Windows programs are not started: the operator is
// told so instead.

#include <string>

#include "shell/BridgeAccess.h"
#include "shell/ErrorLog.h"
#include "shell/Launcher.h"
#include "shell/Screen.h"
#include "shell/Startup.h"

namespace vx {

enum class HostSystem { Windows, Unix };

#ifdef _WIN32
inline constexpr HostSystem kThisHost = HostSystem::Windows;
#else
inline constexpr HostSystem kThisHost = HostSystem::Unix;
#endif

inline constexpr const char* kDriversNotNeeded =
    "The driver installer is a Windows program. On this system the USB serial drivers come with "
    "the operating system.";
inline constexpr const char* kWindowsProgramOnly = "This firmware updater is a Windows program and cannot run here:";
// What the desktop made of a document, each followed by the file.
inline constexpr const char* kNoPdfViewer = "No PDF viewer found for ";
inline constexpr const char* kPdfViewerFailed = "The PDF viewer failed to open ";
inline constexpr const char* kPdfNotOpened = "The desktop could not open ";

class OutsidePrograms {
public:
    // bridges: where the system's own drivers serve the bridges, the driver command checks the
    // bridges that are plugged in with it; none: it only says that no driver is needed.
    OutsidePrograms(const ShellState& state, Screen& screen, ErrorLog& log, Launcher& launcher,
                    HostSystem host = kThisHost, BridgeProbe* bridges = nullptr)
        : state_(state), screen_(screen), log_(log), launcher_(launcher), host_(host), bridges_(bridges) {}

    void mnuInstallDrivers_Click();
    // The same, for the generator connection's offer to install the drivers.
    void InstallDrivers() { mnuInstallDrivers_Click(); }
    void mnuUpdateV1Firmware_Click();
    void mnuUpdateV2Firmware_Click();
    void mnuFirmwarev1Instructions_Click();
    void mnuFirmwarev2Instructions_Click();
    void mnuUsersGuide_Click();

    // Shows a PDF, or says why not with the sad face: which file is missing (path + " not
    // found"), a file that cannot be read with the reason (logged too, as "Permission denied: "
    // path), or what the desktop made of it.
    void Display_PDF(const std::string& pdf);

private:
    // Logs and shows the file error of a document that cannot be read.
    void Refuse(const std::string& pdf, int error);
    void ReportOpening(const std::string& pdf, DocumentOpening opening);
    void StartUpdater(const std::string& folder, const std::string& program);
    // Makes AppDir the current folder again; a failure is a run-time error of the command.
    void BackToAppDir(const std::string& source) const;

    const ShellState& state_;
    Screen& screen_;
    ErrorLog& log_;
    Launcher& launcher_;
    HostSystem host_;
    BridgeProbe* bridges_;
};

} // namespace vx
