#include "shell/BridgeAccess.h"

#include "shell/OutsidePrograms.h"
#include "shell/Paths.h"

namespace vx {

BridgeReport ReportBridgeAccess(const std::vector<BridgeDevice>& bridges) {
    std::string refused, opened;
    for (const BridgeDevice& bridge : bridges) {
        if (bridge.refused) {
            refused += "\r\n" + PathText(bridge.devicePath) + ": " + bridge.reason;
        } else {
            opened += (opened.empty() ? "" : ", ") + PathText(bridge.devicePath);
        }
    }
    if (!refused.empty()) {
        return {"The generator's USB bridge cannot be opened:" + refused + "\r\n\r\n" + kBridgeAccessAdvice, false};
    }
    if (opened.empty()) return {std::string(kDriversNotNeeded) + "\r\n" + kNoBridgePluggedIn, true};
    return {std::string(kDriversNotNeeded) + "\r\nThis user may open the generator's USB bridge: " + opened, true};
}

} // namespace vx
