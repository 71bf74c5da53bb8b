// Round trip of one command through the serial exchange against the simulated generator on a
// pseudo-terminal, beside the bare round trip of a pseudo-terminal: the difference of the two
// medians is what the exchange, the termios port and the simulator add to the device itself.

#include <benchmark/benchmark.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "BenchSupport.h"

namespace {

constexpr int kCom = 3;
constexpr int kRepetitions = 15;

// A pseudo-terminal whose master side sends back every byte it receives, on its own thread.
class PtyEcho {
public:
    PtyEcho() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128];
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
            ::ptsname_r(master_, name, sizeof name) != 0)
            throw std::runtime_error("no pseudo-terminal");
        terminal_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        termios tio{};
        if (terminal_ < 0 || ::tcgetattr(terminal_, &tio) != 0) throw std::runtime_error("cannot open the terminal");
        ::cfmakeraw(&tio);
        if (::tcsetattr(terminal_, TCSANOW, &tio) != 0 || ::pipe2(stop_, O_CLOEXEC) != 0)
            throw std::runtime_error("cannot set the terminal raw");
        thread_ = std::thread([this] { Echo(); });
    }
    ~PtyEcho() {
        [[maybe_unused]] const ssize_t n = ::write(stop_[1], "x", 1);
        thread_.join();
        for (int fd : {terminal_, master_, stop_[0], stop_[1]}) ::close(fd);
    }
    PtyEcho(const PtyEcho&) = delete;
    PtyEcho& operator=(const PtyEcho&) = delete;

    // The application's side.
    int Terminal() const { return terminal_; }

private:
    void Echo() {
        char buffer[256];
        for (;;) {
            pollfd fds[2] = {{master_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
            if (fds[1].revents != 0) return;
            if (!(fds[0].revents & POLLIN)) continue;
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0 || ::write(master_, buffer, static_cast<std::size_t>(n)) != n) return;
        }
    }

    int master_ = -1, terminal_ = -1;
    int stop_[2] = {-1, -1};
    std::thread thread_;
};

bool EchoOneByte(int fd) {
    char byte = 'x';
    if (::write(fd, &byte, 1) != 1) return false;
    for (;;) {
        const ssize_t n = ::read(fd, &byte, 1);
        if (n == 1) return true;
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || errno != EAGAIN) return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0) return false;
    }
}

void BM_PtyRoundTrip(benchmark::State& state) {
    PtyEcho echo;
    for (auto _ : state) {
        if (!EchoOneByte(echo.Terminal())) {
            state.SkipWithError("the echo did not come back");
            break;
        }
    }
}

void BM_SendCommandRoundTrip(benchmark::State& state) {
    vx::bench::SimulatedLink link(kCom, {}); // a model 1 behind a CP210x bridge
    if (link.ports.Description(kCom).find(vx::kCp210xBridge) == std::string::npos) {
        state.SkipWithError("the port list does not show the simulator as a generator bridge");
        return;
    }
    if (!link.Open(state)) return;
    for (auto _ : state) {
        if (link.exchange.SendCommand(link.PortIndex(), ":r00=0,", "\r\n", 0.4) != ":r00=121,\r\n") {
            state.SkipWithError("no firmware reply");
            break;
        }
    }
    link.CheckCommands(state);
}

} // namespace

BENCHMARK(BM_PtyRoundTrip)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SendCommandRoundTrip)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
