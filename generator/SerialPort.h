#pragma once
// What the exchange needs of a serial port: open COM n at "115200,n,8,1" with DTR and RTS off and
// no flow control, close, send a text, take what has arrived, count it, and wait for data until a
// deadline. Failures are RunTimeErrors; a closed port reads and counts nothing.

#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/RunTimeError.h"

namespace vx {

// The number of an Open that the system refuses this user: no permission on the port's device.
// Told apart because the operator can mend it (see kBridgeAccessAdvice), unlike a missing or busy port.
inline constexpr std::int64_t kPortRefusedError = kUserErrorBase + 0x302;

class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Opens COM comNumber (port index + 1). Missing, held by another program, refused to this user
    // (kPortRefusedError) or refusing a setting: RunTimeError, and the port stays closed.
    virtual void Open(int comNumber) = 0;
    // Closes the port; closing a closed port does nothing.
    virtual void Close() noexcept = 0;
    virtual bool IsOpen() const noexcept = 0;

    // Queues the whole text for sending.
    virtual void Write(const std::string& text) = 0;
    // Everything received so far, removed from the port; "" when nothing has arrived.
    virtual std::string Read() = 0;
    // Number of received characters waiting.
    virtual std::size_t InputCount() = 0;
    // Blocks until data is waiting or the given seconds have passed; true when data is waiting.
    virtual bool WaitForData(double seconds) = 0;
};

} // namespace vx
