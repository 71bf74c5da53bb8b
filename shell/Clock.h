#pragma once
// Time as the system sees it: a monotonic clock for waits and time-outs (immune to midnight and to
// changes of the wall clock), and the wall clock for the date and time that the error log writes.

#include <chrono>
#include <ctime>

namespace vx {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary fixed point; never goes backwards.
    virtual double MonotonicSeconds() = 0;
    // Blocks the calling thread for the given time (a manual clock just advances).
    virtual void Sleep(double seconds) = 0;
    // The current local date and time.
    virtual std::tm LocalNow() = 0;
};

class SystemClock final : public Clock {
public:
    double MonotonicSeconds() override;
    void Sleep(double seconds) override;
    std::tm LocalNow() override;
};

} // namespace vx
