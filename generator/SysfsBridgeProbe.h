#pragma once
// The generator's USB bridges plugged in now, found in sysfs by their USB ids whatever their tty
// name, each tried once with the access the port search needs.

#include <functional>
#include <string>
#include <vector>

#include "shell/BridgeAccess.h"

namespace vx {

class SysfsBridgeProbe final : public BridgeProbe {
public:
    // Opens a device for reading and writing and closes it again: 0, or the errno of the failure.
    using Opener = std::function<int(const std::string& devicePath)>;

    // sysRoot and devRoot stand for /sys and /dev.
    explicit SysfsBridgeProbe(std::string sysRoot = "/sys", std::string devRoot = "/dev", Opener open = TryOpen);

    std::vector<BridgeDevice> PluggedInBridges() override;

    static int TryOpen(const std::string& devicePath);

private:
    std::string sysRoot_, devRoot_;
    Opener open_;
};

} // namespace vx
