#pragma once
// Work on the generator itself from the Utils menu: saving what the 20 memory slots of a model 2
// report into DataDir/Vorentix2Memory.txt, erasing all slots, and the test report, which checks
// the firmware, runs two short test programs, reads the battery and output voltages and leaves
// the generator running at 50 Hz.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generator/GeneratorState.h"
#include "generator/PortSearch.h"
#include "generator/SerialExchange.h"
#include "shell/ErrorLog.h"
#include "shell/Folders.h"
#include "shell/Screen.h"

namespace vx {

inline constexpr const char* kMemoryDumpFile = "Vorentix2Memory.txt";

// The commands of the two test scripts, in the order they go out.
const std::vector<std::string>& FirstTestScript();
const std::vector<std::string>& SecondTestScript();

// What the test report window shows. Marks are indexed as the window's Image1(0..7): 0/1 the
// handshake's pass/fail, 3/2 the firmware's, 4/5 the output's, 7/6 the battery's.
struct TestReportResult {
    std::string Caption;                 // "Test Report  " and the version text
    std::array<bool, 8> MarkShown{};     // one mark of each row
    std::string Handshake = "Pass";      // Label4
    std::string FirmwareVersion;         // Label5
    std::string OutputVoltage;           // Label6, e.g. "61v"
    std::string BatteryVoltage;          // Label8, e.g. "4.123v"
};

// A voltage as the report writes it: at most 15 significant digits, no trailing zeros, the
// decimal mark of the global locale, then "v".
std::string VoltageText(double volts);

class Maintenance {
public:
    // ConnectGenerator: the port search's connection step (which shows its own messages).
    Maintenance(std::function<bool()> connectGenerator, SerialExchange& exchange, GeneratorState& state,
                const Folders& folders, Screen& screen, ErrorLog& log, std::string versionText)
        : connect_(std::move(connectGenerator)), exchange_(exchange), state_(state), folders_(folders),
          screen_(screen), log_(log), versionText_(std::move(versionText)) {}

    // Each of the three does nothing while another operation talks to the generator. A command
    // that gets no reply line ends each of them at once, with an error-log line and a sad message
    // saying what may not have happened; never with the happy face.
    //
    // The dump file: for each slot the reply to ":n" NN "=?" and to ":r07=?," exactly as received,
    // each followed by CR LF (40 records), then "Vorentix 2 memory saved". A file that cannot be
    // written is logged under "mnuSaveVorentixMemory" and reported with the sad face; a save that
    // stops keeps the earlier dump as it was.
    void mnuSaveVorentixMemory_Click();
    // After a Yes: ":n00=", ":w10=0," and ":w15=" NN "," for every slot, then "Vorentix 2 erased".
    // A stop names the slots that were erased.
    void mnuEraseVorentix_Click();
    // The report to show, or nullopt when there is none: no generator, a refused model-1
    // handshake, or a run-time error (logged with the port and the fault step), which includes a
    // command that got no reply.
    std::optional<TestReportResult> mnuTestReport_Click();

private:
    // The command with its wait (ReplyWait); with a reply head, only a line that begins with it
    // answers, and lines before it (late replies to earlier commands) are read past; without one,
    // the first whole line. The reply line, or "" when none came.
    std::string Send(int port, const std::string& command, std::string_view replyHead);
    // Through Send on PortIndex; the reply, or nullopt, logged under tag with the command and the
    // generator's COM number, when no reply line came.
    std::optional<std::string> Ask(const char* tag, const std::string& command, std::string_view replyHead = {});
    std::optional<TestReportResult> RunTestReport(int port, int& faultStep);

    std::function<bool()> connect_;
    SerialExchange& exchange_;
    GeneratorState& state_;
    const Folders& folders_;
    Screen& screen_;
    ErrorLog& log_;
    std::string versionText_;
};

} // namespace vx
