/*
 * Drives one serial port through a POSIX device file. Open maps a COM number to a path through the
 * given function, opens it without blocking, locks it against other programs, sets raw
 * 115200,n,8,1, clears DTR and RTS, and flushes both buffers. Write, Read, InputCount and
 * WaitForData then work on that descriptor, and every failure throws RunTimeError; a refused
 * access (EACCES or EPERM) gets its own error code. Close, also run by the destructor, does
 * nothing when no port is open.
 */
#include "generator/PosixSerialPort.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "shell/Paths.h"
#include "shell/RunTimeError.h"

namespace vx {

namespace {

constexpr std::int64_t kPortError = kUserErrorBase + 0x301;
constexpr const char* kSource = "SerialPort";

} // namespace

PosixSerialPort::PosixSerialPort(std::function<std::string(int)> devicePathOf)
    : devicePathOf_(std::move(devicePathOf)) {}

PosixSerialPort::~PosixSerialPort() { Close(); }

// Never returns. An error of 0 adds no system text, giving for example "COM3: no such port".
void PosixSerialPort::Fail(const std::string& what, int error) const {
    throw RunTimeError(error == EACCES || error == EPERM ? kPortRefusedError : kPortError, kSource,
                       "COM" + std::to_string(com_) + ": " + what + (error ? std::string(": ") + std::strerror(error) : ""));
}

void PosixSerialPort::Open(int comNumber) {
    // Reopening first closes the previous descriptor. com_ is set before any Fail, so every
    // message names the port being opened.
    Close();
    com_ = comNumber;
    const std::string path = devicePathOf_ ? devicePathOf_(comNumber) : "";
    if (path.empty()) Fail("no such port", 0);

    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) Fail("cannot open " + PathText(path), errno);
    // Captures errno before close can overwrite it, then closes the half-opened descriptor itself,
    // because fd_ is not set yet and Close would not reach it.
    auto refuse = [&](const std::string& what) {
        const int error = errno;
        ::close(fd);
        Fail(what, error);
    };
    // Another program holding the port must make the open fail, as it does on other systems;
    // TIOCEXCL alone does not stop a privileged process, the lock does.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) refuse("the port is in use");
    ::ioctl(fd, TIOCEXCL);

    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) refuse("cannot read the settings");
    ::cfmakeraw(&tio); // 8 data bits, no parity, no echo, no line editing, no translation
    tio.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | CRTSCTS | HUPCL);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // With O_NONBLOCK, VMIN and VTIME of 0 make read return at once with whatever is there.
    // Waiting is WaitForData's job.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, B115200) != 0 || ::cfsetospeed(&tio, B115200) != 0 ||
        ::tcsetattr(fd, TCSANOW, &tio) != 0)
        refuse("cannot apply 115200,n,8,1");

    // DTR and RTS off; a pseudo-terminal has no modem lines and refuses, which is fine.
    int lines = TIOCM_DTR | TIOCM_RTS;
    if (::ioctl(fd, TIOCMBIC, &lines) != 0 && errno != ENOTTY && errno != EINVAL) refuse("cannot clear DTR and RTS");
    ::tcflush(fd, TCIOFLUSH);
    // Set only after every step has succeeded, so a failed Open leaves the port closed.
    fd_ = fd;
}

void PosixSerialPort::Close() noexcept {
    if (fd_ < 0) return;
    ::ioctl(fd_, TIOCNXCL); // the exclusive flag outlives the descriptor while others hold the tty
    ::close(fd_);
    fd_ = -1;
}

void PosixSerialPort::CheckLine() const {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 0) < 0) Fail("cannot poll", errno);
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) Fail("the device is gone", 0);
}

void PosixSerialPort::Write(const std::string& text) {
    if (fd_ < 0) Fail("the port is not open", 0);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        // Partial writes move done forward. On EAGAIN or EINTR it polls up to 1000 ms for room and
        // tries again. A write that returns 0 counts as EIO.
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{fd_, POLLOUT, 0};
            if (::poll(&p, 1, 1000) < 0 && errno != EINTR) Fail("cannot poll", errno);
            if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) Fail("the device is gone", 0);
        } else {
            Fail("cannot write", n < 0 ? errno : EIO);
        }
    }
}

std::string PosixSerialPort::Read() {
    if (fd_ < 0) return "";
    std::string out;
    char buffer[4096];
    // Reads 4096 bytes at a time until EAGAIN, or a read of 0, shows that nothing more is waiting.
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) Fail("cannot read", errno);
        break;
    }
    // A hung-up line reads as empty; tell it from a quiet one.
    if (out.empty()) CheckLine();
    return out;
}

std::size_t PosixSerialPort::InputCount() {
    if (fd_ < 0) return 0;
    int count = 0;
    if (::ioctl(fd_, FIONREAD, &count) != 0) Fail("cannot count the input", errno);
    if (count == 0) CheckLine();
    return static_cast<std::size_t>(count);
}

bool PosixSerialPort::WaitForData(double seconds) {
    if (fd_ < 0) return false;
    // For 1.5 s this gives tv_sec 1 and tv_nsec 500000000. Because ceil can round up to a whole
    // second, the check below carries that second into tv_sec.
    const double wait = std::max(0.0, seconds);
    timespec limit{};
    limit.tv_sec = static_cast<time_t>(wait);
    limit.tv_nsec = static_cast<long>(std::ceil((wait - static_cast<double>(limit.tv_sec)) * 1e9));
    if (limit.tv_nsec >= 1000000000L) {
        ++limit.tv_sec;
        limit.tv_nsec -= 1000000000L;
    }
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::ppoll(&p, 1, &limit, nullptr);
    if (ready < 0) {
        // An interrupted wait reports that no data came instead of failing.
        if (errno == EINTR) return false;
        Fail("cannot wait for data", errno);
    }
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) Fail("the device is gone", 0);
    return ready > 0 && (p.revents & POLLIN);
}

} // namespace vx
