/*
 * Lists the bridges now plugged in by scanning the tty class under sysRoot_, keeping names that
 * LinuxPortList gives a sysfs description, and testing each device path under devRoot_ with the
 * AccessCheck. CheckAccess tests permission first, then the file type.
 */
#include "generator/SysfsBridgeProbe.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "generator/LinuxPortList.h"
#include "shell/Paths.h"
#include "shell/TextCodec.h"

namespace vx {

namespace fs = std::filesystem;

SysfsBridgeProbe::SysfsBridgeProbe(std::string sysRoot, std::string devRoot, AccessCheck check)
    : sysRoot_(std::move(sysRoot)), devRoot_(std::move(devRoot)), check_(std::move(check)) {}

int SysfsBridgeProbe::CheckAccess(const std::string& devicePath) {
    // AT_EACCESS checks against the effective user and groups.
    if (::faccessat(AT_FDCWD, devicePath.c_str(), R_OK | W_OK, AT_EACCESS) != 0) return errno;
    struct stat device {};
    if (::stat(devicePath.c_str(), &device) != 0) return errno;
    return S_ISCHR(device.st_mode) ? 0 : ENODEV;
}

std::vector<BridgeDevice> SysfsBridgeProbe::PluggedInBridges() {
    std::vector<std::string> names;
    std::error_code error;
    // The error_code overload makes a missing directory give no names instead of throwing.
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(sysRoot_) / "class" / "tty", error))
        names.push_back(entry.path().filename().string());
    // Sorted, so the bridges come in name order whatever order the directory gives.
    std::sort(names.begin(), names.end());

    std::vector<BridgeDevice> bridges;
    for (const std::string& name : names) {
        if (LinuxPortList::SysfsDescription(sysRoot_, name).empty()) continue;
        BridgeDevice bridge{JoinPath(devRoot_, name), false, ""};
        if (const int failure = check_(bridge.devicePath)) {
            // Only EACCES and EPERM mark a refusal; ENOENT or ENODEV keep refused false but still
            // carry a reason.
            bridge.refused = failure == EACCES || failure == EPERM;
            // The system's own words, in the application's text encoding.
            bridge.reason = Utf8ToCp1252(std::strerror(failure));
        }
        bridges.push_back(std::move(bridge));
    }
    return bridges;
}

} // namespace vx
