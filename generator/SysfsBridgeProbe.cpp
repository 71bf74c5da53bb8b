#include "generator/SysfsBridgeProbe.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "generator/LinuxPortList.h"
#include "shell/Paths.h"
#include "shell/TextCodec.h"

namespace vx {

namespace fs = std::filesystem;

SysfsBridgeProbe::SysfsBridgeProbe(std::string sysRoot, std::string devRoot, Opener open)
    : sysRoot_(std::move(sysRoot)), devRoot_(std::move(devRoot)), open_(std::move(open)) {}

int SysfsBridgeProbe::TryOpen(const std::string& devicePath) {
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

std::vector<BridgeDevice> SysfsBridgeProbe::PluggedInBridges() {
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(sysRoot_) / "class" / "tty", error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());

    std::vector<BridgeDevice> bridges;
    for (const std::string& name : names) {
        if (LinuxPortList::SysfsDescription(sysRoot_, name).empty()) continue;
        BridgeDevice bridge{JoinPath(devRoot_, name), false, ""};
        if (const int failure = open_(bridge.devicePath)) {
            bridge.refused = failure == EACCES || failure == EPERM;
            // The system's own words, in the application's text encoding.
            bridge.reason = Utf8ToCp1252(std::strerror(failure));
        }
        bridges.push_back(std::move(bridge));
    }
    return bridges;
}

} // namespace vx
