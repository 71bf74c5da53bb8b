#include "generator/Maintenance.h"

#include <cmath>
#include <cstring>

#include "generator/CommandSet.h"
#include "generator/GeneratorOperation.h"
#include "generator/Handshake.h"
#include "generator/MemorySlots.h"
#include "shell/AtomicFile.h"
#include "shell/LeadingNumber.h"
#include "shell/Paths.h"
#include "shell/RunTimeError.h"
#include "shell/TextHelpers.h"

namespace vx {

namespace {

constexpr const char* kSaveTag = "mnuSaveVorentixMemory";
constexpr const char* kEraseTag = "mnuEraseVorentix";
constexpr const char* kTryAgain = "Please check your USB connection and try again.";
constexpr const char* kSaved = "Vorentix 2 memory saved";
constexpr const char* kNotSaved = "Vorentix 2 memory could not be saved.";
const std::string kStoppedSaving =
    std::string("Vorentix 2 memory was not saved because Vorentix stopped answering.\r\n") + kTryAgain;
constexpr const char* kEraseQuestion = "Are you sure you want to completely erase Vorentix 2?";
constexpr const char* kErased = "Vorentix 2 erased";
const std::string kStoppedReporting = std::string("Vorentix stopped answering during the test report.\r\n"
                                                  "It may not be running the 50 Hz test program.\r\n") +
                                      kTryAgain;
constexpr const char* kOutOfDate = "Your firmware is out of date.\r\nSome software functions may not work correctly.\r\n"
                                   "Please update the firmware from the top 'Utils' menu.";
constexpr const char* kCreating = "Creating Report ...";
constexpr double kTestWait = 2.0;      // seconds for the first test program to settle
constexpr double kLowestBattery = 3.8; // volts
constexpr double kLowestOutput = 50;   // volts

constexpr int kDeviceTimeout = 24;

// A command of the test report that got no reply line: it takes the report's error path like any
// run-time error, and the operator is told as well.
class NoReply : public RunTimeError {
public:
    explicit NoReply(const std::string& what) : RunTimeError(kDeviceTimeout, "mnuTestReport", "No reply to " + what) {}
};

// The erase stopped after `cleared` whole slots; the one under way may be half cleared.
std::string NotErasedText(int cleared) {
    if (cleared == 0) return std::string("Vorentix 2 stopped answering and was not erased.\r\n") + kTryAgain;
    const std::string erased = cleared == 1 ? "The first memory slot is erased"
                                            : "The first " + std::to_string(cleared) + " memory slots are erased";
    return "Vorentix 2 stopped answering and was only partly erased.\r\n" + erased +
           "; the others may still hold their programs.\r\n" + kTryAgain;
}

// Marks of the report window by their index.
enum Mark { HandshakePass, HandshakeFail, FirmwareFail, FirmwarePass, OutputPass, OutputFail, BatteryFail, BatteryPass };

} // namespace

const std::vector<std::string>& FirstTestScript() {
    static const std::vector<std::string> script = {
        cmd::Output(false), cmd::TestSetup(),         cmd::DcMode(false),   cmd::FieldCount(1),
        cmd::FieldRange(1), cmd::FrequencyList("00"), cmd::Dwell(180),      cmd::Output(true)};
    return script;
}

const std::vector<std::string>& SecondTestScript() {
    static const std::vector<std::string> script = {
        cmd::Output(false), cmd::DcMode(false), cmd::FieldCount(1), cmd::FieldRange(1),
        cmd::FrequencyList("57"), cmd::Dwell(180), cmd::Output(true)};
    return script;
}

std::string VoltageText(double volts) { return RegionalNumberText(volts, 15) + "v"; }

std::string Maintenance::Send(int port, const std::string& command, std::string_view replyHead) {
    // Without a head every line begins with it: the first whole line answers.
    return exchange_.SendCommandFor(port, command, state_.ReplyTerminator, LineStartingWith(std::string(replyHead)),
                                    ReplyWait(state_, command, SentFor::Other));
}

std::optional<std::string> Maintenance::Ask(const char* tag, const std::string& command, std::string_view replyHead) {
    std::string reply = Send(state_.PortIndex, command, replyHead);
    if (Answered(reply)) return reply;
    log_.LogError(tag, command, GeneratorText(state_.PortIndex));
    return std::nullopt;
}

void Maintenance::mnuSaveVorentixMemory_Click() {
    const GeneratorOperation operation(state_);
    if (!operation || !connect_()) return;
    const std::string path = JoinPath(folders_.DataDir, kMemoryDumpFile);
    // A dump that cannot be written is logged and not reported as saved; when the file cannot be
    // made, the generator is not asked at all.
    const auto notSaved = [&](int error) {
        log_.LogError(kSaveTag, PathText(path), std::strerror(error));
        screen_.ShowMessage("", kNotSaved, false);
    };
    AtomicFile file(path);
    if (!file.Good()) return notSaved(file.Error());
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const auto name = Ask(kSaveTag, cmd::DumpSlotName(slot), cmd::SlotNameReply(slot, ""));
        const auto memory = name ? Ask(kSaveTag, cmd::QueryMemoryState(), cmd::kMemoryState) : std::nullopt;
        // A dump with gaps would pass for the generator's memory: the earlier dump stays instead.
        if (!memory || !Ask(kSaveTag, cmd::StoreInSlot(slot))) return screen_.ShowMessage("", kStoppedSaving, false);
        file.Write(*name + "\r\n" + *memory + "\r\n");
    }
    if (!file.Commit()) return notSaved(file.Error());
    screen_.ShowMessage("", kSaved, true);
}

void Maintenance::mnuEraseVorentix_Click() {
    // Held from the question on: the erase must not start in the middle of another operation.
    const GeneratorOperation operation(state_);
    if (!operation) return;
    if (screen_.AskYesNo(kEraseQuestion, Face::Happy) == "No") return;
    if (!connect_()) return;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        for (const std::string& command : ClearSlotCommands(slot)) {
            if (!Ask(kEraseTag, command)) return screen_.ShowMessage("", NotErasedText(slot - 1), false);
        }
    }
    screen_.ShowMessage("", kErased, true);
}

std::optional<TestReportResult> Maintenance::mnuTestReport_Click() {
    const GeneratorOperation operation(state_);
    if (!operation || !connect_()) return std::nullopt;
    const int port = state_.PortIndex;
    int faultStep = 0;
    try {
        return RunTestReport(port, faultStep);
    } catch (const RunTimeError& e) {
        screen_.HideStatus(StatusWindow::SplashProgress);
        screen_.DoEvents();
        log_.LogError("mnuTestReport (Port " + std::to_string(port + 1) + ")FaultCode " + std::to_string(faultStep),
                      e.Source(), e.Description());
        if (dynamic_cast<const NoReply*>(&e)) screen_.ShowMessage("", kStoppedReporting, false);
        return std::nullopt;
    }
}

std::optional<TestReportResult> Maintenance::RunTestReport(int port, int& faultStep) {
    // A generator that refuses the handshake ends the report quietly; one that does not answer it
    // has stopped answering.
    switch (RunGeneratorHandshake(exchange_, state_, port)) {
    case HandshakeOutcome::Accepted: break;
    case HandshakeOutcome::Refused: return std::nullopt;
    case HandshakeOutcome::Unanswered: throw NoReply("the handshake");
    }
    TestReportResult report;
    report.Caption = "Test Report  " + versionText_;
    report.MarkShown[HandshakePass] = true;

    faultStep = 3;
    report.FirmwareVersion = state_.FirmwareVersionText;

    faultStep = 5;
    const auto model = static_cast<std::size_t>(state_.GeneratorModel);
    if (model >= state_.MinFirmwareVersion.size()) throw RunTimeError(9, "mnuTestReport", "Subscript out of range");
    const bool current = static_cast<float>(state_.FirmwareVersion) >= state_.MinFirmwareVersion[model];
    if (!current) screen_.ShowMessage("", kOutOfDate, false);
    report.MarkShown[current ? FirmwarePass : FirmwareFail] = true;

    faultStep = 1;
    constexpr int kSteps = 20;
    screen_.SetProgress(0, kSteps, 0);
    screen_.SetProgressVisible(true);
    screen_.SetStatusLine(StatusWindow::SplashProgress, 0, kCreating);
    screen_.SetStatusLine(StatusWindow::SplashProgress, 1, "");
    faultStep = 2;
    screen_.ShowStatus(StatusWindow::SplashProgress);
    screen_.DoEvents();

    // One progress step per exchange and for the wait: 1 to 19.
    int progress = 0;
    const auto step = [&] { screen_.SetProgress(0, kSteps, ++progress); };
    // replyHead: the head of a reading's reply, the only line that answers it.
    const auto send = [&](const std::string& command, std::string_view replyHead = {}) {
        step();
        std::string reply = Send(port, command, replyHead);
        if (!Answered(reply)) throw NoReply(command);
        return reply;
    };

    faultStep = 4;
    for (const std::string& command : FirstTestScript()) send(command);

    faultStep = 7;
    step();
    exchange_.BusyWait(kTestWait);
    const std::string batteryReply = send(cmd::ReadBattery(), cmd::kBattery);
    const double battery = std::floor(LeadingNumber(cmd::ReadingText(batteryReply, cmd::kBattery))) / 1000;
    report.BatteryVoltage = VoltageText(battery);
    report.MarkShown[battery < kLowestBattery ? BatteryFail : BatteryPass] = true;

    faultStep = 8;
    const std::string output =
        cmd::ReadingText(send(cmd::ReadOutputVoltage(), cmd::kOutputReading), cmd::kOutputReading);
    faultStep = 9;
    const double twice = 2 * LeadingNumber(output);
    // A reading near the top of the double range doubles past it: that is an overflow, not a pass.
    if (std::isinf(twice)) throw RunTimeError(6, "mnuTestReport", "Overflow");
    const double volts = std::floor(twice) / 100;
    report.OutputVoltage = VoltageText(volts);
    report.MarkShown[volts < kLowestOutput ? OutputFail : OutputPass] = true;

    faultStep = 10;
    for (const std::string& command : SecondTestScript()) send(command);
    send(cmd::EndTest());
    screen_.HideStatus(StatusWindow::SplashProgress);
    screen_.DoEvents();

    faultStep = 11;
    return report;
}

} // namespace vx
