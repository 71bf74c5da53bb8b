/*
 * Sorts the probed bridges into those that cannot be opened and those this user may open, and
 * builds the one report that "Install Drivers" shows. A single failed bridge makes the whole
 * report a failure, even when others open.
 */
#include "shell/BridgeAccess.h"

#include "shell/OutsidePrograms.h"
#include "shell/Paths.h"

namespace vx {

BridgeReport ReportBridgeAccess(const std::vector<BridgeDevice>& bridges) {
    std::string failed, mayOpen;
    bool refused = false;
    for (const BridgeDevice& bridge : bridges) {
        // A bridge counts as failed when it is refused or when it has a reason, so a refusal with
        // an empty reason is still listed.
        if (bridge.refused || !bridge.reason.empty()) {
            failed += "\r\n" + PathText(bridge.devicePath) + ": " + bridge.reason;
            refused = refused || bridge.refused;
        } else {
            mayOpen += (mayOpen.empty() ? "" : ", ") + PathText(bridge.devicePath);
        }
    }
    if (!failed.empty()) {
        // The advice is about permissions; a device that fails otherwise (gone, broken) is only named.
        return {"The generator's USB bridge cannot be opened:" + failed +
                    (refused ? std::string("\r\n\r\n") + kBridgeAccessAdvice : std::string()),
                false};
    }
    if (mayOpen.empty()) return {std::string(kDriversNotNeeded) + "\r\n" + kNoBridgePluggedIn, true};
    return {std::string(kDriversNotNeeded) + "\r\nThis user may open the generator's USB bridge: " + mayOpen, true};
}

} // namespace vx
