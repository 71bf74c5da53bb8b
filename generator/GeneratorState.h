#pragma once
// What the application knows of the attached generator and how it talks to it.

#include <array>
#include <string>
#include <string_view>

#include "generator/CommandSet.h"

namespace vx {

// Seconds a generator may take to answer a command that carries a frequency list, or whose reply
// does: up to 1,000 codes, about 9,000 characters, close to 0.8 s on the wire alone at 115200 baud,
// and then the generator's own work with them.
inline constexpr double kListTimeout = 20.0;
inline constexpr double kFirmwareTimeout = 1.0;  // seconds, on either bridge
inline constexpr double kHandshakeTimeout = 0.4; // seconds, on either bridge

struct GeneratorState {
    int PortIndex = -1;               // 0-based COM index (COM n = index + 1); -1 when none found
    double FirmwareVersion = 0;       // as the generator reports it, 0 when unknown
    std::string FirmwareVersionText;  // the version as text, for the test report
    int GeneratorModel = 0;           // integer part of the firmware version; 0 until one is read
    bool Identified = false;          // the last search found an acceptable generator on PortIndex;
                                      // PortIndex and GeneratorModel may outlive a search that failed
    std::array<float, 3> MinFirmwareVersion{0.0f, 1.21f, 2.0f}; // by model
    std::string ReplyTerminator = "\r\n";
    float ReplyTimeout = 0.4f;        // seconds; 1.0 for a CH343 bridge
    double ListTimeout = kListTimeout; // seconds, for the frequency list (ReplyWait)
    double MaxFrequency = 2000000.0;  // Hz
    bool OperationRunning = false;    // an operation talks to the generator (GeneratorOperation.h)
};

// Whether a command goes out as part of a program load (a model-1 transfer, a model-2 store), whose
// frequency list may hold 1,000 codes, or for anything else (the search, the test report, whose
// lists hold one code, the memory save and erase).
enum class SentFor { ProgramLoad, Other };

// How long a command waits for its reply, twice; every exchange with the generator takes its wait
// from here:
// - the firmware reading 1.0 s and the handshake's two commands 0.4 s, whatever the bridge;
// - the frequency list of a program load, and the reading of a stored program (its reply carries
//   one back), the list's wait;
// - every other command, the one-code lists of the test report among them, the bridge's reply wait,
//   so that a silent generator is reported as soon as that allows.
inline double ReplyWait(const GeneratorState& state, std::string_view command, SentFor sentFor) {
    const auto is = [command](std::string_view head) { return command.substr(0, head.size()) == head; };
    if (is(cmd::kFirmware)) return kFirmwareTimeout;
    if (is(cmd::kChallenge) || is(cmd::kAnswer)) return kHandshakeTimeout;
    if ((sentFor == SentFor::ProgramLoad && is(cmd::kFrequencyList)) || is(cmd::kMemoryState))
        return state.ListTimeout;
    return state.ReplyTimeout;
}

} // namespace vx
