#pragma once
// The USB device description behind a COM number, read without opening the port.

#include <string>
#include <string_view>

namespace vx {

class PortList {
public:
    virtual ~PortList() = default;
    // The description of COM comNumber, "" when there is no device or it is not a USB device.
    // May throw RunTimeError when the system cannot be asked.
    virtual std::string Description(int comNumber) = 0;
    // The device file of COM comNumber, "" when the number is not mapped or the list has no files.
    virtual std::string DevicePath(int /*comNumber*/) const { return ""; }
};

// What the descriptions of the two bridge chips that carry the generator contain (exact case).
inline constexpr std::string_view kCp210xBridge = "Silicon Labs CP210x";
inline constexpr std::string_view kCh343Bridge = "USB-Enhanced-SERIAL CH343";

} // namespace vx
