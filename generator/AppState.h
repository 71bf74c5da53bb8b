#pragma once
// The application's shared state, created once by the application and handed by reference to
// whatever needs it. Every member starts with the value that start-up gives it; start-up runs
// once, on a fresh state, and fills in the folders, paths and Host64Bit (shell/Startup.h).

#include "cipher/EncryptDecrypt.h"
#include "database/Encyclopedia.h"
#include "database/FrequencyList.h"
#include "database/NotationConstants.h"
#include "database/ProgramList.h"
#include "database/ProgramTable.h"
#include "database/RunList.h"
#include "generator/GeneratorState.h"
#include "generator/MemorySlots.h"
#include "shell/Startup.h"

namespace vx {

struct AppState : ShellState {
    GeneratorState Generator;          // serial defaults: ReplyTerminator CR LF, ReplyTimeout 0.4 s
    NotationConstants Notation;        // conversion constants of the frequency notations
    int MaxEntries = 999;              // frequency entries a transfer may hold
    bool RepeatMode = true;
    bool Busy = false;                 // a preset run is in progress (generator/Presets.h)
    int EntryCount = 0;                // entries of the frequency list
    int SelectedCount = 0;             // programs on the run list
    ProgramTable Programs;             // every program of the databases, custom programs first
    EncyclopediaTable Encyclopedia;    // read once at start-up
    ProgramListMap ProgramList;        // list row map of the last fill of the program list
    RunList Selection;                 // the run list: names and run-list strings
    FrequencyList Frequencies;         // the frequency list and the run-time label
    MemorySlots Slots;                 // the memory-slot window's rows, name and queues (model 2)
    LineCrypt Crypt;                   // the line entry; its cipher object is made at start-up
};

} // namespace vx
