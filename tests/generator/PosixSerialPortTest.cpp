#include "generator/PosixSerialPort.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "Rig.h"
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

} // namespace
} // namespace vx::test
