#pragma once
// The serial port on termios: real USB bridges (ttyUSB, ttyACM) and pseudo-terminals alike.
// COM numbers become device files through a LinuxPortList.

#include <functional>
#include <string>

#include "generator/SerialPort.h"

namespace vx {

class PosixSerialPort final : public SerialPort {
public:
    // devicePathOf: the device file of a COM number, "" when it has none.
    explicit PosixSerialPort(std::function<std::string(int)> devicePathOf);
    ~PosixSerialPort() override;
    PosixSerialPort(const PosixSerialPort&) = delete;
    PosixSerialPort& operator=(const PosixSerialPort&) = delete;

    void Open(int comNumber) override;
    void Close() noexcept override;
    bool IsOpen() const noexcept override { return fd_ >= 0; }
    void Write(const std::string& text) override;
    std::string Read() override;
    std::size_t InputCount() override;
    bool WaitForData(double seconds) override;

private:
    [[noreturn]] void Fail(const std::string& what, int error) const;
    void CheckLine() const; // throws when the device has gone (unplugged, hung up)

    std::function<std::string(int)> devicePathOf_;
    int fd_ = -1;
    int com_ = 0;
};

} // namespace vx
