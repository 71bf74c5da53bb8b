#pragma once
// Whether this user may open the generator's USB bridges that are plugged in: what "Install
// Drivers" reports on a system whose own drivers serve the bridges, where the one thing that can
// stand between the operator and the generator is the permission on its device.

#include <string>
#include <vector>

namespace vx {

inline constexpr const char* kNoBridgePluggedIn = "No USB bridge of the generator is plugged in.";
inline constexpr const char* kBridgeAccessAdvice =
    "The udev rule of the Vorentix package (/lib/udev/rules.d/70-vorentix.rules) lets the user "
    "logged in at this computer open it: reload the rules with \"sudo udevadm control --reload-rules\" "
    "and plug the generator in again.\r\n"
    "Or add your user to the dialout group with \"sudo usermod -aG dialout $USER\", then log out and in again.";

struct BridgeDevice {
    std::string devicePath;
    bool refused = false; // the system denied this user the device
    std::string reason;   // why it could not be opened; "" when it could
};

class BridgeProbe {
public:
    virtual ~BridgeProbe() = default;
    // The bridges plugged in now, each tried once.
    virtual std::vector<BridgeDevice> PluggedInBridges() = 0;
};

struct BridgeReport {
    std::string text;
    bool success;
};

// The message for the bridges found: the sad face and what to do when one was refused, the
// happy face otherwise.
BridgeReport ReportBridgeAccess(const std::vector<BridgeDevice>& bridges);

} // namespace vx
