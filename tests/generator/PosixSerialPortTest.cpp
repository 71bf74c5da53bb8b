#include "generator/PosixSerialPort.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "Rig.h"
#include "support/ErrorCapture.h"
#include "support/OrdinaryUser.h"

namespace vx::test {
namespace {

// Errno of a plain open of the device, as a program that takes no lock would try it; 0 when it opens.
int PlainOpen(const std::string& device) {
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

// A terminal program does not look for our lock: the open port keeps it out all the same, and
// lets it in again once closed.
TEST(PosixSerialPort, AnOpenPortShutsOutProgramsThatTakeNoLockAsOrdinaryUser) {
    VX_SKIP_UNDER_ROOT();
    Rig rig({{3, Model(1, "121")}});
    const std::string device = rig.ports.DevicePath(3);

    ASSERT_TRUE(rig.Open(3));
    EXPECT_EQ(PlainOpen(device), EBUSY);
    rig.port.Close();
    EXPECT_EQ(PlainOpen(device), 0);
}

// Only a device that the system refuses this user is a refusal the operator can mend by getting
// access; a port that another program holds or that has no device is a failure of its own kind.
TEST(PosixSerialPort, APortRefusedToThisUserFailsWithItsOwnNumberAsOrdinaryUser) {
    VX_SKIP_UNDER_ROOT();
    Rig rig({{3, Model(1, "121")}, {4, Model(1, "121")}});
    ASSERT_EQ(::chmod(rig.ports.DevicePath(4).c_str(), 0), 0);
    PosixSerialPort holder([&](int com) { return rig.ports.DevicePath(com); });
    holder.Open(3);
    const struct {
        int com;
        bool refused;
    } cases[] = {{4, true}, {3, false}};
    for (const auto& c : cases) {
        const auto error = CaptureError([&] { rig.port.Open(c.com); });
        ASSERT_TRUE(error) << "COM" << c.com;
        EXPECT_EQ(error->Number() == kPortRefusedError, c.refused) << "COM" << c.com << ": " << error->Description();
        EXPECT_FALSE(rig.port.IsOpen());
    }
}

} // namespace
} // namespace vx::test
