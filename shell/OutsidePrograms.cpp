#include "shell/OutsidePrograms.h"

#include "shell/Files.h"
#include "shell/Paths.h"
#include "shell/RunTimeError.h"

namespace vx {

void OutsidePrograms::BackToAppDir(const std::string& source) const {
    if (!ReturnToAppDir(state_.folders)) throw RunTimeError(76, source, "Path not found");
}

void OutsidePrograms::mnuInstallDrivers_Click() {
    const std::string& appDir = state_.folders.AppDir;
    try {
        if (host_ != HostSystem::Windows) {
            const BridgeReport report =
                bridges_ ? ReportBridgeAccess(bridges_->PluggedInBridges()) : BridgeReport{kDriversNotNeeded, true};
            screen_.ShowMessage("", report.text, report.success);
            return;
        }
        const std::string installer = JoinPath(JoinPath(appDir, "CP210x_VCP_Windows"),
                                               state_.Host64Bit ? "CP210xVCPInstaller_x64.exe"
                                                                : "CP210xVCPInstaller_x86.exe");
        launcher_.StartProgram(installer, {}, appDir);
        BackToAppDir("mnuInstallDrivers_Click");
    } catch (const RunTimeError& e) {
        log_.LogError("mnuInstallQNdrivers_Click", e.Source(), e.Description());
    }
}

void OutsidePrograms::StartUpdater(const std::string& folder, const std::string& program) {
    const std::string workingFolder = JoinPath(state_.folders.AppDir, folder);
    const std::string updater = JoinPath(workingFolder, program);
    if (host_ != HostSystem::Windows) {
        screen_.ShowMessage("", std::string(kWindowsProgramOnly) + "\r\n" + PathText(updater), false);
        return;
    }
    launcher_.StartProgram(updater, {}, workingFolder);
}

void OutsidePrograms::mnuUpdateV1Firmware_Click() { StartUpdater("Firmware_v1", "KvorUpdate20220704.exe"); }

void OutsidePrograms::mnuUpdateV2Firmware_Click() { StartUpdater("Firmware_v2", "FWupd2.exe"); }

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
        if (!Exists(pdf, log_)) {
            screen_.ShowMessage("", PathText(pdf) + " not found", false);
            return;
        }
        if (host_ == HostSystem::Windows) {
            const std::string viewer = JoinPath(appDir, "SumatraPDF.exe");
            if (!Exists(viewer, log_)) {
                screen_.ShowMessage("", PathText(viewer) + " not found", false);
                return;
            }
            // One argument: a path with blanks reaches the viewer whole.
            launcher_.StartProgram(viewer, {"-reuse-instance", pdf}, appDir);
        } else if (!launcher_.OpenDocument(pdf)) {
            // The desktop has no viewer for it: say so, as the bundled viewer's absence is said.
            screen_.ShowMessage("", "No PDF viewer found for " + PathText(pdf), false);
        }
        BackToAppDir("Display_PDF");
    } catch (const RunTimeError& e) {
        log_.LogError("Display_PDF", PathText(pdf), e.Description());
    }
}

} // namespace vx
