#include "generator/SysfsBridgeProbe.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <map>

#include "support/FakeSysfs.h"
#include "support/TempDir.h"

namespace vx::test {
namespace {

TEST(SysfsBridgeProbe, FindsTheGeneratorBridgesByTheirIdsAndTellsARefusalFromOtherFailures) {
    FakeSysfs sysfs;
    sysfs.AddUsb("ttyUSB1", "10c4", "ea60", true);
    sysfs.AddUsb("ttyUSB0", "1a86", "7523", true); // CH340: not a generator bridge
    sysfs.AddUsb("ttyACM0", "1A86", "55D3", false);
    sysfs.AddUsb("ttyUSB2", "10c4", "ea70", true);
    sysfs.AddUsb("ttyCH343USB0", "1a86", "55d3", true);
    sysfs.AddUsb("ttyUSB3", "10c4", "ea71", true);
    sysfs.AddPlatform("ttyS0");
    const std::map<std::string, int> failures{
        {"/dev/ttyACM0", EACCES}, {"/dev/ttyUSB2", EPERM}, {"/dev/ttyCH343USB0", EBUSY}, {"/dev/ttyS0", EACCES}};
    std::vector<std::string> tried;
    SysfsBridgeProbe probe(sysfs.root.Path(), "/dev", [&](const std::string& path) {
        tried.push_back(path);
        const auto it = failures.find(path);
        return it == failures.end() ? 0 : it->second;
    });

    const std::vector<BridgeDevice> bridges = probe.PluggedInBridges();

    const struct {
        const char* path;
        bool refused;
        int error;
    } expected[] = {{"/dev/ttyACM0", true, EACCES},
                    {"/dev/ttyCH343USB0", false, EBUSY}, // held by a program: access is not the trouble
                    {"/dev/ttyUSB1", false, 0},
                    {"/dev/ttyUSB2", true, EPERM},
                    {"/dev/ttyUSB3", false, 0}};
    ASSERT_EQ(bridges.size(), std::size(expected));
    for (std::size_t i = 0; i < bridges.size(); ++i) {
        EXPECT_EQ(bridges[i].devicePath, expected[i].path);
        EXPECT_EQ(bridges[i].refused, expected[i].refused) << expected[i].path;
        EXPECT_EQ(bridges[i].reason, expected[i].error ? std::strerror(expected[i].error) : "") << expected[i].path;
    }
    EXPECT_EQ(tried.size(), bridges.size()); // only the bridges are opened
}

TEST(SysfsBridgeProbe, NoTtyClassMeansNoBridge) {
    TempDir empty;
    SysfsBridgeProbe probe(empty.Path(), "/dev", [](const std::string&) { return 0; });
    EXPECT_TRUE(probe.PluggedInBridges().empty());
}

TEST(SysfsBridgeProbe, TryOpenGivesTheErrorOfTheSystem) {
    TempDir dir;
    dir.Write("device", "");
    EXPECT_EQ(SysfsBridgeProbe::TryOpen(dir.Path() + "/device"), 0);
    EXPECT_EQ(SysfsBridgeProbe::TryOpen(dir.Path() + "/missing"), ENOENT);
    EXPECT_EQ(SysfsBridgeProbe::TryOpen(dir.Path()), EISDIR);
}

} // namespace
} // namespace vx::test
