/*
 * The system's own clocks: steady_clock seconds as a double, a sleep that skips zero or negative
 * waits, and local wall time through localtime_r.
 */
#include "shell/Clock.h"

#include <thread>

namespace vx {

double SystemClock::MonotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::Sleep(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

std::tm SystemClock::LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm out{};
    localtime_r(&now, &out);
    return out;
}

} // namespace vx
