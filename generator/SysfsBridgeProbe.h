#pragma once
// The generator's USB bridges plugged in now, found in sysfs by their USB ids whatever their tty
// name, each checked for the access the port search needs. The check never opens a device: many
// unrelated boards share the bridges' ids, and opening a port toggles DTR, which resets some.

#include <functional>
#include <string>
#include <vector>

#include "shell/BridgeAccess.h"

namespace vx {

class SysfsBridgeProbe final : public BridgeProbe {
public:
    // Whether this user may open a device for reading and writing: 0, or the errno that tells why not.
    using AccessCheck = std::function<int(const std::string& devicePath)>;

    // sysRoot and devRoot stand for /sys and /dev.
    explicit SysfsBridgeProbe(std::string sysRoot = "/sys", std::string devRoot = "/dev",
                              AccessCheck check = CheckAccess);

    std::vector<BridgeDevice> PluggedInBridges() override;

    // The device's permissions against this process's effective user and groups, without opening
    // it; ENODEV when the path is not a character device.
    static int CheckAccess(const std::string& devicePath);

private:
    std::string sysRoot_, devRoot_;
    AccessCheck check_;
};

} // namespace vx
