#pragma once
// Whether this user may open the generator's USB bridges that are plugged in: what "Install
// Drivers" reports on a system whose own drivers serve the bridges, where the one thing that can
// stand between the operator and the generator is the permission on its device.

#include <string>
#include <vector>

namespace vx {

inline constexpr const char* kNoBridgePluggedIn = "No USB bridge of the generator is plugged in.";
inline constexpr const char* kBridgeAccessAdvice =
    "The Vorentix package's udev rule lets the logged-in user open it:\r\n"
    "reload the rules with \"sudo udevadm control --reload-rules\" and plug the generator in again.\r\n"
    "Or join the dialout group with \"sudo usermod -aG dialout $USER\" and log in again.";

struct BridgeDevice {
    std::string devicePath;
    bool refused = false; // the system denies this user the device
    std::string reason;   // why it cannot be opened (refused or not); "" when this user may open it
};

class BridgeProbe {
public:
    virtual ~BridgeProbe() = default;
    // The bridges plugged in now, each checked once.
    virtual std::vector<BridgeDevice> PluggedInBridges() = 0;
};

struct BridgeReport {
    std::string text;
    bool success;
};

// The message for the bridges found: the sad face and the ones that cannot be opened, with what
// to do when one was refused; the happy face otherwise.
BridgeReport ReportBridgeAccess(const std::vector<BridgeDevice>& bridges);

} // namespace vx
