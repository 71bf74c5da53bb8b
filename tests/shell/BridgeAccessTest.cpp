/*
 * Checks the report text and success flag that ReportBridgeAccess builds from a list of bridge
 * devices. Each device has a path, a flag set on permission failures and an error text. With no
 * failures, the report starts with kDriversNotNeeded and then names the openable devices, or says
 * that no bridge is plugged in. Any error text makes success false and lists only the failing
 * devices. kBridgeAccessAdvice is appended after a blank line only when a flagged device is
 * present.
 */
#include "shell/BridgeAccess.h"

#include <gtest/gtest.h>

#include "shell/OutsidePrograms.h"

namespace vx {
namespace {

TEST(BridgeAccess, ABridgeThatCannotBeOpenedIsNamedWithWhatToDoAndOthersAreFine) {
    const std::string fine = std::string(kDriversNotNeeded) + "\r\n";
    const struct {
        std::vector<BridgeDevice> bridges;
        std::string text;
        bool success;
    } cases[] = {
        {{}, fine + kNoBridgePluggedIn, true},
        {{{"/dev/ttyUSB0", false, ""}, {"/dev/ttyACM1", false, ""}},
         fine + "This user may open the generator's USB bridge: /dev/ttyUSB0, /dev/ttyACM1",
         true},
        {{{"/dev/ttyUSB0", false, ""},
          {"/dev/ttyUSB1", true, "Permission denied"},
          {"/dev/ttyACM0", true, "Operation not permitted"},
          {"/dev/ttyACM1", false, "Input/output error"}},
         std::string("The generator's USB bridge cannot be opened:\r\n/dev/ttyUSB1: Permission denied\r\n"
                     "/dev/ttyACM0: Operation not permitted\r\n/dev/ttyACM1: Input/output error\r\n\r\n") +
             kBridgeAccessAdvice,
         false},
        // Failing for another reason than permission: not to be opened, and no advice on permissions.
        {{{"/dev/ttyUSB0", false, ""},
          {"/dev/ttyUSB1", false, "Input/output error"},
          {"/dev/ttyACM0", false, "No such device or address"}},
         "The generator's USB bridge cannot be opened:\r\n/dev/ttyUSB1: Input/output error\r\n"
         "/dev/ttyACM0: No such device or address",
         false},
    };
    // In the third case, /dev/ttyACM1 has its flag clear but is still listed because it has an
    // error text; the advice appears there only because of the flagged devices.
    for (const auto& c : cases) {
        const BridgeReport report = ReportBridgeAccess(c.bridges);
        EXPECT_EQ(report.text, c.text);
        EXPECT_EQ(report.success, c.success) << c.text;
    }
}

} // namespace
} // namespace vx
