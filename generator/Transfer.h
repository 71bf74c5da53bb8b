#pragma once
// Turning what the operator chose into a program for the generator: the two built-in programs or
// the frequency list of the run list, coded, counted and timed, then sent at once to a model 1 or
// queued in the memory-slot window for a model 2, which sends it into a slot later.

#include <cstdint>
#include <string>
#include <string_view>

#include "generator/AppState.h"
#include "generator/GeneratorState.h"
#include "generator/MemorySlots.h"
#include "generator/PortSearch.h"
#include "generator/SerialExchange.h"
#include "shell/ErrorLog.h"
#include "shell/Screen.h"

namespace vx {

// Preset modes: the index of the preset buttons.
inline constexpr int kBloodPurifier = 0;
inline constexpr int kZapper = 1;
inline constexpr int kHighPower = 2;
inline constexpr int kLowPower = 3;

inline constexpr std::string_view kNoProgramsSelected = "No programs selected";

// One program as it goes to the generator.
struct CodedProgram {
    std::string Codes;           // every code followed by ","
    std::int32_t FieldCount = 0; // fields of Codes that count as frequencies
    std::int32_t Dwell = 0;      // seconds per field
    bool DcMode = false;
};

// What a preset run works with. The application builds it from its state and its generator link.
struct GeneratorWork {
    AppState& app;              // frequency list, EntryCount, MaxEntries, RepeatMode, run list, Slots
    GeneratorState& generator;  // the application's app.Generator
    SerialExchange& exchange;
    PortSearch& search;
    Screen& screen;
    ErrorLog& log;
};

// Blood Purifier (mode 0) or Zapper (mode 1), coded from their frequencies.
CodedProgram BuiltInProgram(int mode);

// The coded list of the frequency list's first min(EntryCount, MaxEntries) lines, each shifted by
// octaves into the generator's range (raised to 20,000 Hz and above only when raiseToHighPower),
// with the end marker in play-once mode.
std::string RunListCodes(const AppState& app, double maxFrequency, bool raiseToHighPower, ErrorLog& log);

// Seconds per field from the duration box: its leading number, at least 60 s over the whole
// program in play-once mode, to the nearest multiple of 3, within 3 .. 65535. A duration beyond
// the range of a Long is a RunTimeError.
std::int32_t DwellTime(std::string_view durationText, std::int32_t fieldCount, bool repeatMode);

// The model-2 queue of a program for the model 2 on the port: the store queue and FreqStrn of the
// memory-slot window, emptied first.
void QueueForModel2(const CodedProgram& program, int mode, int port, MemorySlots& slots);

// A model 1 takes a program in seven write commands: output off, DC mode, field count, field
// range, frequency list, dwell, output on. When a reply lacks the line end, the operator is told:
// the first three name their command; the others say "Error writing " followed by what arrived.
inline constexpr int kModel1Steps = 7;

// Builds the program of the preset mode and sends it to a model 1 or queues it for a model 2.
// True when sent or queued. Shows its own messages; a run-time error ends it with False quietly.
bool TransferProgram(const GeneratorWork& work, int port, int mode, std::string_view durationText);

} // namespace vx
