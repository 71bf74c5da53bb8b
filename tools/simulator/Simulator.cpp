/*
 * Serves a simulated generator over a pseudo-terminal. The constructor opens the master end, holds
 * the device end open in raw mode and starts Serve, which polls the master and a wake pipe, splits
 * the input into lines at LF, records each line, has generator_ answer it and writes the reply
 * with any faults. mutex_ guards the commands, byte count, generator, options and stopping_, and
 * changed_ wakes the Wait methods and Pause. writeMutex_ keeps writes and the hang-up apart.
 */
#include "tools/simulator/Simulator.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

#include "generator/LinuxPortList.h"

namespace vx::sim {

namespace {

[[noreturn]] void Fail(const std::string& what) {
    // Fail reads errno, so it must be called straight after the call that failed.
    throw std::runtime_error("generator simulator: " + what + ": " + std::strerror(errno));
}

std::string Visible(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

} // namespace

std::string Shortened(const std::string& line) {
    constexpr std::size_t kShown = 60;
    // A 100-character line becomes its first 60 characters plus "...", 63 characters in all.
    return line.size() <= kShown ? line : line.substr(0, kShown) + "...";
}

Simulator::Simulator(Options options) : options_(std::move(options)) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) Fail("no pseudo-terminal");
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0) Fail("no pseudo-terminal name");
    devicePath_ = name;
    // Holding the terminal's own end open keeps it alive between the application's opens and
    // keeps the settings; raw, so that nothing is echoed or translated before the application
    // sets its own.
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) Fail("cannot open " + devicePath_);
    termios tio{};
    if (::tcgetattr(slave_, &tio) != 0) Fail("cannot read the terminal settings");
    ::cfmakeraw(&tio);
    if (::tcsetattr(slave_, TCSANOW, &tio) != 0) Fail("cannot set the terminal raw");
    // The pipe is non-blocking, so Serve's drain loop stops at an empty pipe instead of blocking.
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) Fail("no pipe");
    thread_ = std::thread(&Simulator::Serve, this);
}

Simulator::~Simulator() {
    {
        std::lock_guard lock(mutex_);
        // stopping_ is set under mutex_ so that Serve and Pause see it. The notify ends a Pause
        // inside a delayed reply, and the pipe byte wakes a Serve blocked in poll.
        stopping_ = true;
    }
    changed_.notify_all();
    [[maybe_unused]] const ssize_t n = ::write(wake_[1], "x", 1);
    // The thread is joined before HangUp. If Serve already hung up, master_ is -1 and HangUp does
    // nothing.
    thread_.join();
    HangUp();
    // Only now: the device went with the hang-up, as an unplugged bridge's does, but while the
    // terminal's own end is open its number is not given to another pseudo-terminal, which a port
    // search would then find in its place: another test's generator.
    if (slave_ >= 0) ::close(slave_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

std::string Simulator::Description() const {
    return options_.bridge == Bridge::Cp210x ? LinuxPortList::UsbDescription("10C4", "EA60")
                                             : LinuxPortList::UsbDescription("1A86", "55D3");
}

std::string Simulator::PortEntry(int comNumber) const {
    return std::to_string(comNumber) + "=" + devicePath_ + "|" + Description();
}

std::vector<std::string> Simulator::Commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

std::size_t Simulator::BytesReceived() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

GeneratorMemory Simulator::Memory() const {
    std::lock_guard lock(mutex_);
    return generator_.Memory();
}

std::vector<Violation> Simulator::Violations() const {
    std::lock_guard lock(mutex_);
    return generator_.Violations();
}

bool Simulator::WaitForCommands(std::size_t count, double seconds) const {
    std::unique_lock lock(mutex_);
    // The predicate is checked on each notify from Serve and once more at the timeout, so a late
    // arrival still returns true.
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return commands_.size() >= count; });
}

bool Simulator::WaitForBytes(std::size_t count, double seconds) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return bytes_ >= count; });
}

void Simulator::SetBehaviour(const Behaviour& behaviour) {
    std::lock_guard lock(mutex_);
    options_.behaviour = behaviour;
}

void Simulator::SetFaults(const Faults& faults) {
    std::lock_guard lock(mutex_);
    options_.faults = faults;
}

void Simulator::Inject(const std::string& bytes) { WriteAll(bytes); }

void Simulator::WriteAll(const std::string& bytes) {
    std::lock_guard lock(writeMutex_);
    std::size_t done = 0;
    // A short write continues from where it stopped and EINTR is retried; any other error gives
    // up. Holding writeMutex_ keeps HangUp from closing master_ during a write.
    while (master_ >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) done += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EINTR) break;
    }
}

bool Simulator::Pause(double seconds) {
    std::unique_lock lock(mutex_);
    // Other notifies on changed_ do not end the wait early; only stopping_ or the timeout does.
    return !changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return stopping_; });
}

void Simulator::HangUp() {
    std::lock_guard lock(writeMutex_);
    if (master_ >= 0) ::close(master_);
    master_ = -1;
}

void Simulator::Reply(const std::string& text, const Faults& faults) {
    if (faults.silent) return;
    if (faults.delay > 0 && !Pause(faults.delay)) return;
    const std::string ending = faults.noLineEnding ? "" : "\r\n";
    if (options_.log) options_.log("-> " + Visible(text + ending));
    // Without a line ending there is nothing to split, so the text goes out in one write.
    if (!faults.split || ending.empty()) {
        WriteAll(text + ending);
        return;
    }
    // For example, "abc" goes out as "abc", a pause, "\r", a pause, then "\n". Stopping during a
    // pause drops the rest.
    for (const std::string& piece : {text, std::string("\r"), std::string("\n")}) {
        WriteAll(piece);
        if (piece != "\n" && !Pause(faults.splitGap)) return;
    }
}

void Simulator::Serve() {
    std::string pending;
    char buffer[4096];
    for (;;) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
        if (fds[1].revents & POLLIN) {
            while (::read(wake_[0], buffer, sizeof buffer) > 0) {
            }
        }
        if (!(fds[0].revents & POLLIN)) continue;
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        // End of input or a hard read error ends the serving thread.
        if (n <= 0) {
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            return;
        }
        {
            std::lock_guard lock(mutex_);
            bytes_ += static_cast<std::size_t>(n);
        }
        changed_.notify_all();
        pending.append(buffer, static_cast<std::size_t>(n));

        // A line ends at LF, and a trailing CR is dropped. A partial line waits in pending:
        // "ab\r\ncd" answers "ab" and keeps "cd".
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();

            std::string answer, violation;
            Faults faults;
            bool hit = false;
            {
                std::lock_guard lock(mutex_);
                const int number = static_cast<int>(commands_.size());
                // number is the zero-based index of this command, so hitFrom 2 with hitUntil 3
                // hits only the third command. The rfind test checks for a prefix, which an empty
                // hitOnly always passes.
                hit = number >= options_.faults.hitFrom &&
                      (options_.faults.hitUntil < 0 || number < options_.faults.hitUntil) &&
                      line.rfind(options_.faults.hitOnly, 0) == 0;
                commands_.push_back(line);
                // The faults are copied under the lock because SetFaults may change options_
                // meanwhile.
                faults = options_.faults;
                // Once the limit is reached, the line is still recorded, but the generator neither
                // answers it nor records a violation.
                if (faults.disconnectAfter < 0 || answered_ < faults.disconnectAfter) {
                    const std::size_t before = generator_.Violations().size();
                    answer = generator_.Answer(line, options_.behaviour);
                    if (generator_.Violations().size() > before) violation = generator_.Violations().back().reason;
                }
            }
            changed_.notify_all();
            if (options_.log) {
                options_.log("<- " + line);
                if (!violation.empty()) options_.log("!! " + violation + ": " + Shortened(line));
            }
            // answered_ is used only on this thread. With disconnectAfter 2, the first two
            // commands get replies and the third hangs up.
            if (faults.disconnectAfter >= 0 && answered_ >= faults.disconnectAfter) {
                if (options_.log) options_.log("-- unplugged");
                HangUp();
                return;
            }
            ++answered_;
            // Commands outside the hit range get the default reply, with no faults.
            Reply(answer, hit ? faults : Faults{});
        }
    }
}

} // namespace vx::sim
