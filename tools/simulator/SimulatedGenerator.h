#pragma once
// What a generator does with each command line: the replies of the command set and the state it
// keeps (output, DC mode, program being built, the 20 named memory slots of a model 2).

#include <array>
#include <random>
#include <string>
#include <vector>

#include "tools/simulator/CommandRules.h"

namespace vx::sim {

struct Program {
    std::string name;
    bool highPower = false;
    bool dcMode = false;
    long fieldCount = 0;
    std::string fieldRange;    // argument of ":w11=" as sent
    std::string frequencyList; // codes without the closing ","
    long dwell = 0;
    bool operator==(const Program&) const = default;
};

inline constexpr int kSlots = 20; // named memory slots of a model 2

struct GeneratorMemory {
    bool outputOn = false;
    bool unlocked = false; // a model 1 passed the handshake
    Program working;       // built by the write commands, stored by ":w15="
    std::array<Program, kSlots> slotPrograms; // slot 1 first
    std::string testSetup; // argument of ":w31="
};

struct Behaviour {
    int model = 1;
    std::string firmware = "121"; // version x 100, as the reply carries it
    double battery = 4100;       // mV
    double outputReading = 3000; // half the output voltage in 1/100 V
    bool wrongProof = false;   // the proof does not match the challenge
    bool refuseAnswer = false; // no ":ok" to a right answer
    // All that the application may rely on: the writes answered with the line ending alone, and
    // the proof without the challenge's head. By default the generator says more.
    bool bareWrites = false;
    bool proofWithoutHead = false;
};

// A command line that breaks the command set, and why.
struct Violation {
    std::string command;
    std::string reason;
    bool operator==(const Violation&) const = default;
};

class SimulatedGenerator {
public:
    // The reply to one command line (without its CR LF), without line ending. A line that breaks
    // the command set is recorded as a violation and answered as before.
    std::string Answer(const std::string& line, const Behaviour& behaviour);
    const GeneratorMemory& Memory() const { return memory_; }
    GeneratorMemory& Memory() { return memory_; }
    const std::vector<Violation>& Violations() const { return violations_; }

private:
    std::string Reply(const std::string& line, const Behaviour& behaviour, std::string& violation);
    std::string Handshake(const std::string& argument, const Behaviour& behaviour);
    std::string Confirm(const std::string& argument, const Behaviour& behaviour, std::string& violation);

    GeneratorMemory memory_;
    CommandRules rules_;
    std::vector<Violation> violations_;
    std::string challenge_, nonce_;
    bool proofWrong_ = false; // the last proof sent was wrong on purpose
    std::mt19937 random_{std::random_device{}()};
};

} // namespace vx::sim
