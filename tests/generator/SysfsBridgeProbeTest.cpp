/*
 * Tests SysfsBridgeProbe over a fake sysfs tree and over a real pseudo-terminal. The first test
 * checks which tty devices it reports as generator bridges, in path order, and how the error
 * number from its access check turns into refused and reason. The other tests show that
 * CheckAccess maps file kinds and permission bits to error numbers without ever opening the
 * device; an inotify watch proves that no open took place.
 */
#include "generator/SysfsBridgeProbe.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/FakeSysfs.h"
#include "support/OrdinaryUser.h"
#include "support/TempDir.h"

namespace vx::test {
namespace {

TEST(SysfsBridgeProbe, FindsTheGeneratorBridgesByTheirIdsAndTellsARefusalFromOtherFailures) {
    FakeSysfs sysfs;
    sysfs.AddUsb("ttyUSB1", "10c4", "ea60", true);
    sysfs.AddUsb("ttyUSB0", "1a86", "7523", true); // CH340: not a generator bridge
    // The ids are in upper case here and the device is still reported below, so the ids are
    // matched without regard to case.
    sysfs.AddUsb("ttyACM0", "1A86", "55D3", false);
    sysfs.AddUsb("ttyUSB2", "10c4", "ea70", true);
    sysfs.AddUsb("ttyCH343USB0", "1a86", "55d3", true);
    sysfs.AddUsb("ttyUSB3", "10c4", "ea71", true);
    sysfs.AddPlatform("ttyS0");
    const std::map<std::string, int> failures{
        {"/dev/ttyACM0", EACCES}, {"/dev/ttyUSB2", EPERM}, {"/dev/ttyCH343USB0", EIO}, {"/dev/ttyS0", EACCES}};
    std::vector<std::string> checked;
    // The probe takes the sysfs root, the device directory and an access check that returns an
    // error number. This check records each path it is asked about and fails only the paths in the
    // map.
    SysfsBridgeProbe probe(sysfs.root.Path(), "/dev", [&](const std::string& path) {
        checked.push_back(path);
        const auto it = failures.find(path);
        return it == failures.end() ? 0 : it->second;
    });

    // The bridges come back sorted by device path, not in the order they were added; ttyUSB0 and
    // the platform port ttyS0 are not among them.
    const std::vector<BridgeDevice> bridges = probe.PluggedInBridges();

    const struct {
        const char* path;
        bool refused;
        int error;
    } expected[] = {{"/dev/ttyACM0", true, EACCES},
                    {"/dev/ttyCH343USB0", false, EIO}, // failing, but not for lack of permission
                    {"/dev/ttyUSB1", false, 0},
                    {"/dev/ttyUSB2", true, EPERM},
                    {"/dev/ttyUSB3", false, 0}};
    ASSERT_EQ(bridges.size(), std::size(expected));
    for (std::size_t i = 0; i < bridges.size(); ++i) {
        EXPECT_EQ(bridges[i].devicePath, expected[i].path);
        EXPECT_EQ(bridges[i].refused, expected[i].refused) << expected[i].path;
        EXPECT_EQ(bridges[i].reason, expected[i].error ? std::strerror(expected[i].error) : "") << expected[i].path;
    }
    // ttyS0 has a failure listed but is never checked, because only the devices matched as bridges
    // reach the access check.
    EXPECT_EQ(checked.size(), bridges.size()); // only the bridges are checked
}

TEST(SysfsBridgeProbe, NoTtyClassMeansNoBridge) {
    TempDir empty;
    SysfsBridgeProbe probe(empty.Path(), "/dev", [](const std::string&) { return 0; });
    EXPECT_TRUE(probe.PluggedInBridges().empty());
}

// A pseudo-terminal stands for the bridge: a character device of this user's that nobody else opens.
struct Terminal {
    // device is filled in only when grantpt and unlockpt both succeed; otherwise it stays empty,
    // and the tests assert on that.
    Terminal() : master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) device = ::ptsname(master);
    }
    ~Terminal() {
        if (master >= 0) ::close(master);
    }
    int master;
    std::string device;
};

TEST(SysfsBridgeProbe, CheckAccessTellsTheErrorOfTheSystemWithoutOpeningTheDevice) {
    Terminal terminal;
    ASSERT_FALSE(terminal.device.empty());
    TempDir dir;
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Any open of the device would queue an IN_OPEN event on this nonblocking watch.
    ASSERT_GE(::inotify_add_watch(watch, terminal.device.c_str(), IN_OPEN), 0);

    const struct {
        std::string path;
        int error;
    } cases[] = {
        {terminal.device, 0},
        {dir.Write("device", ""), ENODEV}, // a plain file where the device should be
        {dir.Path(), ENODEV},
        {dir.Path() + "/missing", ENOENT},
    };
    for (const auto& c : cases) EXPECT_EQ(SysfsBridgeProbe::CheckAccess(c.path), c.error) << c.path;

    char event[sizeof(inotify_event) + NAME_MAX + 1];
    // With no event queued, the nonblocking read fails with EAGAIN instead of waiting.
    EXPECT_LT(::read(watch, event, sizeof event), 0) << "the device was opened";
    EXPECT_EQ(errno, EAGAIN);
    ::close(watch);
}

TEST(SysfsBridgeProbe, CheckAccessRefusesADeviceTheUserMayNotOpenAsOrdinaryUser) {
    // Root bypasses permission bits, so the refusal can only be seen as an ordinary user.
    VX_SKIP_UNDER_ROOT();
    Terminal terminal;
    ASSERT_FALSE(terminal.device.empty());
    // Read-only, write-only and no access must each give EACCES, because the device must be both
    // readable and writable.
    for (const mode_t mode : {0400, 0200, 0}) {
        ASSERT_EQ(::chmod(terminal.device.c_str(), mode), 0);
        EXPECT_EQ(SysfsBridgeProbe::CheckAccess(terminal.device), EACCES) << std::oct << mode;
    }
}

} // namespace
} // namespace vx::test
