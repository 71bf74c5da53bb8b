/*
 * Builds a CodedProgram for a preset mode, either from fixed code strings for the two built-ins or
 * from the run list's frequency lines, then writes it to a model 1 as seven commands in order or
 * queues it in MemorySlots for a model 2. Rounded values pass through ToLong, which throws
 * RunTimeError when they do not fit; TransferProgram catches that and returns false.
 */
#include "generator/Transfer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "database/FrequencyNotation.h"
#include "database/ProgramList.h"
#include "generator/CommandSet.h"
#include "generator/FrequencyCode.h"
#include "shell/LeadingNumber.h"
#include "shell/RunTimeError.h"
#include "shell/TextHelpers.h"

namespace vx {
namespace {

constexpr double kHighPowerLow = 20000.0;  // Hz: high power on a model 1 raises lower frequencies
constexpr std::int32_t kMinimumPlayOnce = 60; // seconds a play-once program runs at least
constexpr std::int64_t kOverflow = 6;

// Coded(0) serves as a pause field in the built-in programs.
std::string Coded(double hz) { return EncodeFrequency(hz, 8, 6) + ","; }
const std::string kEndField = std::string(kEndMarker) + ",";

std::string Repeated(const std::string& code, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += code;
    return out;
}

std::int32_t CountFields(std::string codes) { return CountFrequencyFields(codes); }

// A Long from a rounded value, as the system's own arithmetic gives it.
std::int32_t ToLong(double value) {
    // In the default rounding mode halves go to the even neighbour: 2.5 becomes 2, 3.5 becomes 4.
    const double rounded = std::nearbyint(value);
    // Written as a negation so that NaN, which fails every comparison, also throws.
    if (!(std::fabs(rounded) <= std::numeric_limits<std::int32_t>::max()))
        throw RunTimeError(kOverflow, "TransferProgram", "Overflow");
    return static_cast<std::int32_t>(rounded);
}

bool SendToModel1(const GeneratorWork& work, int port, const CodedProgram& program) {
    // Each command beside what the operator is told when its reply lacks the line end; "": "Error
    // writing " followed by what arrived.
    const std::pair<std::string, std::string_view> steps[kModel1Steps] = {
        {cmd::Output(false), "Error turning Vorentix off"},
        {cmd::DcMode(program.DcMode), "DC mode error"},
        {cmd::FieldCount(program.FieldCount), "Frequency count command error"},
        {cmd::FieldRange(program.FieldCount), ""},
        {cmd::FrequencyList(TrimTrailingCommas(program.Codes)), ""},
        {cmd::Dwell(program.Dwell), ""},
        {cmd::Output(true), ""},
    };
    const std::string& terminator = work.generator.ReplyTerminator;
    // The first step without its terminator stops the load; the later commands are never sent.
    for (const auto& [command, failure] : steps) {
        const std::string reply = work.exchange.SendCommand(port, command, terminator,
                                                            ReplyWait(work.generator, command, SentFor::ProgramLoad));
        // The expected text is the terminator itself, so a reply without it is the "" of an
        // unanswered command.
        if (reply.find(terminator) == std::string::npos) {
            work.screen.ShowMessage("", failure.empty() ? "Error writing " + reply : std::string(failure), false);
            return false;
        }
    }
    return true;
}

} // namespace

CodedProgram BuiltInProgram(int mode) {
    CodedProgram program;
    const std::string pause = Coded(0);
    if (mode == kBloodPurifier) {
        // Nine 3.9 Hz fields, the end marker, then 99 pause fields, at 800 seconds per field
        // without DC mode.
        program.Codes = Repeated(Coded(3.9), 9) + kEndField + Repeated(pause, 99);
        program.Dwell = 800;
        program.DcMode = false;
    } else {
        const std::string zap = Coded(30000);
        // Three 30000 Hz fields, each pair separated by three pauses, then the end marker and 193
        // pauses, at 420 seconds per field with DC mode.
        program.Codes = zap + Repeated(pause, 3) + zap + Repeated(pause, 3) + zap + kEndField + Repeated(pause, 193);
        program.Dwell = 420;
        program.DcMode = true;
    }
    // The field count comes from the codes, so it follows any change to the strings above.
    program.FieldCount = CountFields(program.Codes);
    return program;
}

std::string RunListCodes(const AppState& app, double maxFrequency, bool raiseToHighPower, ErrorLog& log) {
    const auto& lines = app.Frequencies.Lines;
    // MaxEntries is 999 in play-once mode and 1000 in repeat mode, as Image11_Click sets it.
    const int n = std::min(app.EntryCount, app.MaxEntries);
    std::string codes;
    for (int i = 0; i < n; ++i) {
        // A list shorter than its count reads as empty lines, as a list box does.
        const std::string line = static_cast<std::size_t>(i) < lines.size() ? lines[static_cast<std::size_t>(i)] : "";
        const double hz = ConvDbaseFreq(line, app.Notation, log);
        codes += Coded(ShiftByOctaves(hz, raiseToHighPower ? kHighPowerLow : 0.0, maxFrequency));
    }
    // In repeat mode there is no end marker.
    if (!app.RepeatMode) codes += kEndField;
    return codes;
}

std::int32_t DwellTime(std::string_view durationText, std::int32_t fieldCount, bool repeatMode) {
    std::int32_t dwell = ToLong(LeadingNumber(durationText));
    // Example: "10" with 4 fields in play-once mode gives 40 < 60, so dwell becomes 15, and 15
    // stays 15 after rounding to threes. With "1" and 100 fields the minimum is already met, dwell
    // rounds to 0, and the clamp raises it to 3.
    if (!repeatMode && fieldCount > 0 && static_cast<std::int64_t>(dwell) * fieldCount < kMinimumPlayOnce)
        dwell = ToLong(static_cast<double>(kMinimumPlayOnce) / fieldCount);
    dwell = ToLong(dwell / 3.0) * 3;
    return ClampLong(dwell, 3, 65535);
}

void QueueForModel2(const CodedProgram& program, int mode, int port, MemorySlots& slots) {
    // Cleared first, so nothing of a previously queued program survives beside this one.
    slots.ClearQueues();
    slots.QueuedForPort = port;
    slots.StoreQueue = {
        cmd::Output(true),
        cmd::PowerPath(mode == kHighPower),
        cmd::DcMode(program.DcMode),
        cmd::FieldCount(program.FieldCount),
        cmd::FieldRange(program.FieldCount),
        std::string(cmd::kFrequencyList), // the placeholder that FreqStrn stands in for at sending
        cmd::Dwell(program.Dwell),
    };
    slots.FreqStrn = cmd::FrequencyList(TrimTrailingCommas(program.Codes));
}

bool TransferProgram(const GeneratorWork& work, int port, int mode, std::string_view durationText) {
    // An invalid port or mode fails with no message.
    if (port < 0 || mode < kBloodPurifier || mode > kLowPower) return false;
    try {
        const int model = work.generator.GeneratorModel;
        CodedProgram program;
        if (mode == kBloodPurifier || mode == kZapper) {
            program = BuiltInProgram(mode);
        } else {
            if (work.app.EntryCount <= 0) {
                work.screen.ShowMessage("", std::string(kNoProgramsSelected), false);
                return false;
            }
            // Frequencies are raised to 20,000 Hz only for high power on a model 1; a model 2 gets
            // the power path command instead.
            program.Codes = RunListCodes(work.app, work.generator.MaxFrequency, mode == kHighPower && model == 1,
                                         work.log);
            program.FieldCount = CountFields(program.Codes);
            program.Dwell = DwellTime(durationText, program.FieldCount, work.app.RepeatMode);
        }
        if (model == 1) return SendToModel1(work, port, program);
        if (model == 2) {
            QueueForModel2(program, mode, port, work.app.Slots);
            return true;
        }
        // Any other model number builds the program but neither sends nor queues it.
        return false;
    } catch (const RunTimeError&) {
        // The transfer ends where the error struck; the caller reports the failure.
        return false;
    }
}

} // namespace vx
