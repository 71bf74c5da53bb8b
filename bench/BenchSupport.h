#pragma once
// What several benchmarks stand on: the application's serial exchange, over the termios port, to a
// simulated generator on a pseudo-terminal that the port list shows as one COM port.

#include <benchmark/benchmark.h>

#include "generator/LinuxPortList.h"
#include "generator/PosixSerialPort.h"
#include "generator/SerialExchange.h"
#include "shell/Clock.h"
#include "shell/ErrorLog.h"
#include "shell/Folders.h"
#include "tests/support/ScriptedScreen.h"
#include "tools/simulator/Simulator.h"

namespace vx::bench {

struct SimulatedLink {
    SimulatedLink(int comNumber, const sim::Options& options) : com(comNumber), simulator(options) {}

    // Opens the COM port for the exchange; when it does not open, the benchmark is skipped with the reason.
    bool Open(benchmark::State& state) {
        if (exchange.OpenPort(PortIndex())) return true;
        const bool shown = !screen.systemBoxes.empty();
        state.SkipWithError(shown ? screen.systemBoxes.back().text.c_str() : "cannot open the port");
        return false;
    }
    int PortIndex() const { return com - 1; }
    // After the run: a generator that received commands outside its command set fails the benchmark.
    void CheckCommands(benchmark::State& state) const {
        const auto violations = simulator.Violations();
        if (!violations.empty())
            state.SkipWithError(("the generator received \"" + violations[0].command + "\": " + violations[0].reason).c_str());
    }

    int com;
    sim::Simulator simulator;
    LinuxPortList ports{simulator.PortEntry(com)};
    PosixSerialPort port{[this](int number) { return ports.DevicePath(number); }};
    SystemClock clock;
    test::ScriptedScreen screen;
    Folders folders{.AppDir = "/dev/null", .DataDir = "/dev/null", .SoundsDir = "/dev/null"};
    ErrorLog log{folders, clock, screen}; // no log file: a logged failure shows on the screen
    SerialExchange exchange{port, clock, log};
};

} // namespace vx::bench
