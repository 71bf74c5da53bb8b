#pragma once
// A clock that moves only when told to: Sleep advances it at once.

#include "shell/Clock.h"

namespace vx::test {

class ManualClock final : public Clock {
public:
    double MonotonicSeconds() override { return now_; }
    void Sleep(double seconds) override { if (seconds > 0) now_ += seconds; }
    std::tm LocalNow() override { return local_; }

    void Advance(double seconds) { now_ += seconds; }
    void SetLocal(const std::tm& local) { local_ = local; }

private:
    double now_ = 1000.0;
    std::tm local_{0, 30, 14, 15, 0, 124, 0, 0, 0, 0, nullptr}; // 15 Jan 2024 14:30:00
};

} // namespace vx::test
