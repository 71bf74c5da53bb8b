#pragma once
// COM numbers on Linux, and the USB description of each, read from sysfs without opening the port.
//
// Fixed mapping, so that a device keeps its number whatever else is plugged in:
//   COM1..COM32   /dev/ttyUSB0..31   (usb-serial drivers, e.g. cp210x, ch341)
//   COM33..COM64  /dev/ttyACM0..31   (CDC ACM, e.g. a CH343 without its vendor driver)
//   COM65..COM96  /dev/ttyS0..31     (on-board UARTs)
//   COM97..COM127 /dev/ttyCH343USB0..30 (the CH343 maker's own driver)
// The environment variable VORENTIX_PORTS adds virtual ports over this mapping, one entry per COM
// number, entries separated by ";":  N=path[|description]
//   VORENTIX_PORTS="3=/dev/pts/7|Silicon Labs CP210x USB to UART Bridge"
// An entry without a description takes the one that sysfs gives for the path.

#include <map>
#include <string>
#include <string_view>

#include "generator/PortList.h"

namespace vx {

class LinuxPortList final : public PortList {
public:
    static constexpr int kHighestCom = 127;

    // overrides: the VORENTIX_PORTS syntax; malformed entries are skipped. sysRoot and devRoot
    // stand for /sys and /dev.
    explicit LinuxPortList(std::string_view overrides, std::string sysRoot = "/sys",
                           std::string devRoot = "/dev");
    // The host's ports with the overrides of VORENTIX_PORTS.
    static LinuxPortList FromEnvironment();

    std::string Description(int comNumber) override;
    // The device file of COM comNumber, "" when the number is not mapped.
    std::string DevicePath(int comNumber) const override;

    // The description that a USB serial device with these ids reports (hexadecimal, any case);
    // "" for chips that are not generator bridges.
    static std::string UsbDescription(std::string_view vendorId, std::string_view productId);
    // The description of the tty device ttyName (as "ttyUSB0") from the USB ids that sysfs gives
    // for it; "" when it is no generator bridge.
    static std::string SysfsDescription(const std::string& sysRoot, const std::string& ttyName);

private:
    struct Override {
        std::string path, description;
        bool hasDescription = false;
    };
    std::map<int, Override> overrides_;
    std::string sysRoot_, devRoot_;
};

} // namespace vx
