#pragma once
// Only one operation talks to the generator at a time. The long ones give the window system turns
// (the port search, the slot reads, the store's send loop, the test report, the messages and
// questions that wait), and an operation started in such a turn would mix its commands into the
// running one's on the wire. Every operation that sends holds this from its start to its end; one
// that cannot get it does nothing at all.

#include "generator/GeneratorState.h"

namespace vx {

class GeneratorOperation {
public:
    explicit GeneratorOperation(GeneratorState& state)
        : running_(state.OperationRunning), held_(!state.OperationRunning) {
        running_ = true;
    }
    ~GeneratorOperation() {
        if (held_) running_ = false;
    }
    GeneratorOperation(const GeneratorOperation&) = delete;
    GeneratorOperation& operator=(const GeneratorOperation&) = delete;

    // False when another operation was running already: the caller must do nothing.
    explicit operator bool() const { return held_; }

private:
    bool& running_;
    bool held_;
};

} // namespace vx
