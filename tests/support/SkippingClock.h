#pragma once
// Real time for waits on a device, but fixed pauses (Sleep) are skipped: they advance the clock at
// once and are recorded, with a hook that runs at each pause.

#include <functional>
#include <vector>

#include "shell/Clock.h"

namespace vx::test {

class SkippingClock final : public Clock {
public:
    double MonotonicSeconds() override { return real_.MonotonicSeconds() + skipped_; }
    void Sleep(double seconds) override {
        if (seconds <= 0) return;
        sleeps.push_back(seconds);
        skipped_ += seconds;
        if (onSleep) onSleep(seconds);
    }
    std::tm LocalNow() override { return real_.LocalNow(); }

    std::vector<double> sleeps;
    std::function<void(double)> onSleep;

private:
    SystemClock real_;
    double skipped_ = 0;
};

} // namespace vx::test
