#include "generator/PortSearch.h"

#include <cmath>
#include <limits>

#include "generator/CommandSet.h"
#include "generator/Handshake.h"
#include "shell/LeadingNumber.h"
#include "shell/RunTimeError.h"
#include "shell/TextHelpers.h"

namespace vx {

namespace {

constexpr int kProgressMaximum = 128;
constexpr double kCp210xTimeout = 0.4;
constexpr double kCh343Timeout = 1.0;
constexpr const char* kExit = "Exit";

constexpr const char* kNotFound = "Vorentix not found.\r\nPlease check your USB connection and try again.";
constexpr const char* kNotDetected =
    "Vorentix firmware not detected. Please try again.\r\n"
    "If you continue having problems, please update your firmware using the top menu and try again.";

// A model this application has no command set for, named with its version to two decimals.
std::string NotSupported(int model, double version) {
    return "Vorentix model " + std::to_string(model) + " (firmware " + RegionalFixedText(version, 2) +
           ") is not supported by this program.";
}

constexpr const char* kOutOfDate =
    "Your firmware is out of date.\r\nSome software functions may not work correctly.\r\n"
    "Please update the firmware from the top menu.";

} // namespace

std::string FirmwareText(float version) { return RegionalNumberText(version, 7); }

bool PortSearch::ConnectGenerator() {
    screen_.ShowStatus(StatusWindow::SplashProgress);
    screen_.DoEvents();
    state_.PortIndex = FindGeneratorPort();
    screen_.HideStatus(StatusWindow::SplashProgress);

    if (state_.PortIndex == -1) {
        // A bridge that is there but refused to this user is no connection problem: say what is.
        screen_.ShowMessage("", refused_.empty() ? kNotFound : ReportBridgeAccess(refused_).text, false);
        return false;
    }
    // A version that did not come is unknown, not old, whatever model an earlier reading left: the
    // advice to update would be wrong. A model above 2 speaks a command set this application does
    // not know: it is not driven blindly.
    const int model = state_.GeneratorModel;
    if (state_.FirmwareVersion <= 0 || model <= 0) {
        screen_.ShowMessage("", kNotDetected, false);
        return false;
    }
    if (model >= static_cast<int>(state_.MinFirmwareVersion.size())) {
        screen_.ShowMessage("", NotSupported(model, state_.FirmwareVersion), false);
        return false;
    }
    if (static_cast<float>(state_.FirmwareVersion) < state_.MinFirmwareVersion[static_cast<std::size_t>(model)]) {
        screen_.ShowMessage("", kOutOfDate, false);
        return false;
    }
    state_.Identified = true;
    return true;
}

int PortSearch::FindGeneratorPort() {
    constexpr StatusWindow window = StatusWindow::SplashProgress;
    screen_.SetProgress(0, kProgressMaximum, 0);
    screen_.SetProgressVisible(true);
    screen_.SetStatusLine(window, 0, "Searching for Vorentix");
    screen_.SetStatusLine(window, 1, "");
    screen_.ShowStatus(window);

    exchange_.Port().Close();
    refused_.clear();
    int result = -1;
    state_.PortIndex = -1;
    state_.Identified = false;
    std::string description;
    for (int p = 0; p <= SerialExchange::kHighestPortIndex; ++p) {
        screen_.DoEvents();
        if (screen_.ReplySlot(window) == kExit) {
            screen_.SetReplySlot(window, "");
            screen_.DoEvents();
            break;
        }
        screen_.SetStatusLine(window, 1, std::to_string(p * 100 / (SerialExchange::kHighestPortIndex + 1)) + " % completed");
        screen_.SetProgress(0, kProgressMaximum, p + 1);
        screen_.DoEvents();

        try {
            description = ports_.Description(p + 1);
        } catch (const RunTimeError&) {
            // the previous port's description still applies, as the platform leaves it
        }
        const bool cp210x = description.find(kCp210xBridge) != std::string::npos;
        const bool ch343 = description.find(kCh343Bridge) != std::string::npos;
        if (!cp210x && !ch343) continue;
        state_.ReplyTimeout = static_cast<float>(cp210x ? kCp210xTimeout : kCh343Timeout);
        if (exchange_.OpenPort(p)) {
            if (InitiateVorentix(p)) {
                result = p;
                break;
            }
            exchange_.Port().Close();
        } else if (exchange_.OpenRefused()) {
            const std::string device = ports_.DevicePath(p + 1);
            // the log line holds the system's exact reason; both EACCES and EPERM mean this
            refused_.push_back({device.empty() ? "COM" + std::to_string(p + 1) : device, true, "Permission denied"});
        }
    }
    screen_.HideStatus(window);
    screen_.DoEvents();
    return result;
}

bool PortSearch::InitiateVorentix(int portIndex) {
    try {
        if (!exchange_.Port().IsOpen()) return false;
        ReadFirmwareVersion(portIndex);
        if (state_.GeneratorModel == 1 && !GeneratorHandshake(exchange_, state_, portIndex)) {
            log_.LogNote("failed handshake.");
            return false;
        }
        return true;
    } catch (const RunTimeError& e) {
        log_.LogError("InitiateVorentix (Port " + std::to_string(portIndex + 1) + ")", e.Source(), e.Description());
        return false;
    }
}

void PortSearch::ReadFirmwareVersion(int portIndex) {
    // Only a reading of the firmware answers: a late reply to a command of an earlier operation,
    // taken for it, would give version 0.
    const std::string command = cmd::ReadFirmware();
    const std::string reply = exchange_.SendCommandFor(portIndex, command, state_.ReplyTerminator,
                                                       LineStartingWith(std::string(cmd::kFirmware)),
                                                       ReplyWait(state_, command, SentFor::Other));
    const double value = LeadingNumber(cmd::ReadingText(reply, cmd::kFirmware)) / 100;
    // A version that no single-precision number can hold, or whose model no model number can hold,
    // is a broken reply. A version of 0 or below names no model, however large.
    if (!(std::fabs(value) <= std::numeric_limits<float>::max()))
        throw RunTimeError(6, "ReadFirmwareVersion", "Overflow");
    const float version = static_cast<float>(value);
    state_.FirmwareVersion = version;
    state_.FirmwareVersionText = FirmwareText(version);
    if (version <= 0) return;
    if (version >= 2147483648.0f) throw RunTimeError(6, "ReadFirmwareVersion", "Overflow");
    state_.GeneratorModel = static_cast<int>(version);
}

} // namespace vx
