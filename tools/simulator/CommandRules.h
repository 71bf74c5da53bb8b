#pragma once
// What a generator takes from its client: the commands of its set with well-formed arguments, to
// the model they belong to, a model 1's writes only after a passed handshake, and a program's
// field count matching the frequency list that follows it. Written apart from the application's
// own command building, so that a fault there shows here.

#include <optional>
#include <string>

namespace vx::sim {

class CommandRules {
public:
    // Why the line breaks the rules; empty when it keeps them. unlocked: a model 1 passed the
    // handshake. Keeps what it needs of the order of the commands.
    std::string Check(const std::string& line, int model, bool unlocked);

private:
    std::string CheckProgram(const std::string& head, const std::string& argument);

    std::optional<long> fieldCount_; // of the program being built, from ":w10="
    bool listDue_ = false;           // a field count above 0 still waits for its frequency list
};

} // namespace vx::sim
