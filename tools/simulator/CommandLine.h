#pragma once
// The options of vorentix-sim. A command line that asks for something the simulator cannot be is
// refused before anything starts, so a test never runs against a generator it did not ask for.

#include <stdexcept>
#include <string>
#include <vector>

#include "tools/simulator/Simulator.h"

namespace vx::sim {

extern const char* const kUsage;

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct CommandLine {
    Options options;
    int com = 3;
    bool help = false; // --help: nothing after it is read
};

// The arguments without the program's name; throws UsageError naming the problem.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

} // namespace vx::sim
