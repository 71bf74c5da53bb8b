/*
 * These menu commands build names under AppDir and either start a program through the launcher or
 * show a PDF. On a host that is not Windows, the operator is told why a Windows program does not
 * run. Display_PDF checks that the file exists, then opens it through OpenRegularFile only to
 * learn whether it can be read, and then hands it to the bundled viewer on Windows or to the
 * desktop's opener elsewhere. ReportOpening turns the desktop's answer into a message. Run-time
 * errors from starting a program or from returning to AppDir are logged, not shown.
 */
#include "shell/OutsidePrograms.h"

#include <unistd.h>

#include <cerrno>

#include "shell/FileError.h"
#include "shell/Files.h"
#include "shell/Paths.h"
#include "shell/RegularFile.h"
#include "shell/RunTimeError.h"

namespace vx {

namespace {
constexpr const char* kDisplayPdf = "Display_PDF";
} // namespace

void OutsidePrograms::BackToAppDir(const std::string& source) const {
    // A false return from ReturnToAppDir becomes error 76, with the calling command's name as its
    // source; each caller catches it in its own handler and logs it.
    if (!ReturnToAppDir(state_.folders)) throw RunTimeError(76, source, "Path not found");
}

void OutsidePrograms::mnuInstallDrivers_Click() {
    const std::string& appDir = state_.folders.AppDir;
    try {
        // With a probe, the plugged-in bridges are checked and the report sets both the text and
        // the face; without one, the fixed text says no driver is needed and the happy face is
        // shown.
        if (host_ != HostSystem::Windows) {
            const BridgeReport report =
                bridges_ ? ReportBridgeAccess(bridges_->PluggedInBridges()) : BridgeReport{kDriversNotNeeded, true};
            screen_.ShowMessage("", report.text, report.success);
            return;
        }
        // Host64Bit comes from RunStartup; for example, AppDir "/opt/v" on a 64-bit host gives
        // "/opt/v/CP210x_VCP_Windows/CP210xVCPInstaller_x64.exe".
        const std::string installer = JoinPath(JoinPath(appDir, "CP210x_VCP_Windows"),
                                               state_.Host64Bit ? "CP210xVCPInstaller_x64.exe"
                                                                : "CP210xVCPInstaller_x86.exe");
        launcher_.StartProgram(installer, {}, appDir);
        BackToAppDir("mnuInstallDrivers_Click");
    } catch (const RunTimeError& e) {
        log_.LogError("mnuInstallQNdrivers_Click", e.Source(), e.Description());
    }
}

// This helper has no catch and does not call BackToAppDir, so a RunTimeError from the launcher
// leaves the menu command that called it.
void OutsidePrograms::StartUpdater(const std::string& folder, const std::string& program) {
    const std::string workingFolder = JoinPath(state_.folders.AppDir, folder);
    const std::string updater = JoinPath(workingFolder, program);
    if (host_ != HostSystem::Windows) {
        // The path goes on its own line after "\r\n", is converted by PathText, and is shown with
        // the sad face.
        screen_.ShowMessage("", std::string(kWindowsProgramOnly) + "\r\n" + PathText(updater), false);
        return;
    }
    launcher_.StartProgram(updater, {}, workingFolder);
}

void OutsidePrograms::mnuUpdateV1Firmware_Click() { StartUpdater("Firmware_v1", "KvorUpdate20220704.exe"); }

void OutsidePrograms::mnuUpdateV2Firmware_Click() { StartUpdater("Firmware_v2", "FWupd2.exe"); }

// Each instructions file sits in its firmware folder, beside that folder's updater.
void OutsidePrograms::mnuFirmwarev1Instructions_Click() {
    Display_PDF(JoinPath(JoinPath(state_.folders.AppDir, "Firmware_v1"), "FirmwareV1Instructions.pdf"));
}

void OutsidePrograms::mnuFirmwarev2Instructions_Click() {
    Display_PDF(JoinPath(JoinPath(state_.folders.AppDir, "Firmware_v2"), "FirmwareV2Instructions.pdf"));
}

void OutsidePrograms::mnuUsersGuide_Click() { Display_PDF(JoinPath(state_.folders.AppDir, state_.UsersGuideFile)); }

void OutsidePrograms::Display_PDF(const std::string& pdf) {
    const std::string& appDir = state_.folders.AppDir;
    try {
        // A missing file is reported before the open check, so it reads "not found" rather than as
        // an open error.
        if (!Exists(pdf, log_)) {
            screen_.ShowMessage("", PathText(pdf) + " not found", false);
            return;
        }
        // A file this user may not read would only make the viewer fail, in words that do not say
        // why: it is refused here with the open's reason, as other refused files are.
        if (const int fd = OpenRegularFile(pdf, true); fd >= 0) {
            ::close(fd);
        } else {
            // errno is the one OpenRegularFile left: EISDIR for a folder, EINVAL for another kind
            // of file, or the open's own reason.
            Refuse(pdf, errno);
            return;
        }
        if (host_ == HostSystem::Windows) {
            // The viewer has to be in AppDir itself; if it is missing, nothing is started.
            const std::string viewer = JoinPath(appDir, "SumatraPDF.exe");
            if (!Exists(viewer, log_)) {
                screen_.ShowMessage("", PathText(viewer) + " not found", false);
                return;
            }
            // One argument: a path with blanks reaches the viewer whole.
            launcher_.StartProgram(viewer, {"-reuse-instance", pdf}, appDir);
        } else {
            // Elsewhere, the desktop's opener decides the viewer, and its outcome is turned into a
            // message.
            ReportOpening(pdf, launcher_.OpenDocument(pdf));
        }
        // This line is reached only after a start or an opening, never after the early returns
        // that showed a message.
        BackToAppDir(kDisplayPdf);
    } catch (const RunTimeError& e) {
        // The log line carries the path in place of the error's own source.
        log_.LogError(kDisplayPdf, PathText(pdf), e.Description());
    }
}

void OutsidePrograms::Refuse(const std::string& pdf, int error) {
    // FileErrorFor builds the description for a read, and the same text is both logged and shown
    // with the sad face.
    const std::string description = FileErrorFor(kDisplayPdf, pdf, error, FileAccess::Read).Description();
    log_.LogError(kDisplayPdf, PathText(pdf), description);
    screen_.ShowMessage("", description, false);
}

void OutsidePrograms::ReportOpening(const std::string& pdf, DocumentOpening opening) {
    const std::string named = PathText(pdf);
    switch (opening) {
    // A document that opened needs no message.
    case DocumentOpening::Opened: return;
    case DocumentOpening::NotFound: screen_.ShowMessage("", named + " not found", false); return;
    // An unreadable file is reported as EACCES, so it reads like a refusal found by the open
    // check.
    case DocumentOpening::NotReadable: Refuse(pdf, EACCES); return;
    // Each text ends with the path, e.g. "No PDF viewer found for /opt/v/Guide.pdf".
    case DocumentOpening::NoViewer: screen_.ShowMessage("", kNoPdfViewer + named, false); return;
    case DocumentOpening::ViewerFailed: screen_.ShowMessage("", kPdfViewerFailed + named, false); return;
    case DocumentOpening::Failed: screen_.ShowMessage("", kPdfNotOpened + named, false); return;
    }
}

} // namespace vx
