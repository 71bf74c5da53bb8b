#pragma once
// The simulated generator every test drives: the test fails when the generator received a command
// that breaks the command set, unless the test says how many it sends so on purpose.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tools/simulator/Simulator.h"

namespace vx::sim {
inline void PrintTo(const Violation& v, std::ostream* os) { *os << v.command << "  (" << v.reason << ")"; }
} // namespace vx::sim

namespace vx::test {

class CheckedSimulator : public sim::Simulator {
public:
    using sim::Simulator::Simulator;
    CheckedSimulator(const CheckedSimulator&) = delete;
    CheckedSimulator& operator=(const CheckedSimulator&) = delete;
    ~CheckedSimulator() {
        const auto violations = Violations();
        if (violations.size() == expected_) return;
        std::string list;
        for (const sim::Violation& v : violations)
            list += "\n  " + sim::Shortened(v.command) + "  (" + v.reason + ")";
        ADD_FAILURE() << "the generator received " << violations.size() << " commands outside its command set, "
                      << expected_ << " expected:" << list;
    }

    // The test sends that many commands outside the command set on purpose.
    void ExpectViolations(std::size_t count) { expected_ = count; }

private:
    std::size_t expected_ = 0;
};

} // namespace vx::test
