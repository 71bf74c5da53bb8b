/*
 * Checks how LinuxPortList turns COM numbers into device paths and descriptions. Paths come from a
 * fixed table of four device families, and entries in a semicolon-separated string override single
 * numbers. Descriptions come from USB vendor and product ids under a sysfs root, which each test
 * builds in a temporary folder.
 */
#include "generator/LinuxPortList.h"

#include <gtest/gtest.h>

#include "support/FakeSysfs.h"
#include "support/TempDir.h"

namespace vx::test {
namespace {

TEST(LinuxPortList, FixedComNumbers) {
    TempDir sysfs;
    const LinuxPortList ports("", sysfs.Path(), "/dev");
    const struct {
        int com;
        const char* path;
    } cases[] = {{1, "/dev/ttyUSB0"},  {32, "/dev/ttyUSB31"}, {33, "/dev/ttyACM0"}, {64, "/dev/ttyACM31"},
                 {65, "/dev/ttyS0"},   {96, "/dev/ttyS31"},   {97, "/dev/ttyCH343USB0"}, {127, "/dev/ttyCH343USB30"},
                 {0, ""},              {-1, ""},              {128, ""}};
    for (const auto& c : cases) EXPECT_EQ(ports.DevicePath(c.com), c.path) << "COM" << c.com;
}

// Only well-formed entries with a number in 1..127 and a non-empty path take effect, each for its
// own number alone; 8=|x and 12x=/dev/x are dropped, so COM8 and COM12 keep their table paths.
TEST(LinuxPortList, EnvironmentEntriesPresentVirtualPorts) {
    TempDir sysfs;
    LinuxPortList ports("3=/dev/pts/7|Silicon Labs CP210x USB to UART Bridge;"
                        "7=/dev/pts/9|USB-Enhanced-SERIAL CH343;"
                        "1=/dev/pts/4;"                     // no description: sysfs has none for it
                        "0=/dev/pts/1|x;128=/dev/pts/2|x;"  // outside COM1..COM127
                        "abc;=/dev/pts/3|x;8=|x;12x=/dev/x", // malformed
                        sysfs.Path());
    const struct {
        int com;
        const char* path;
        const char* description;
    } cases[] = {{3, "/dev/pts/7", "Silicon Labs CP210x USB to UART Bridge"},
                 {7, "/dev/pts/9", "USB-Enhanced-SERIAL CH343"},
                 {1, "/dev/pts/4", ""},
                 {2, "/dev/ttyUSB1", ""},
                 {8, "/dev/ttyUSB7", ""},
                 {12, "/dev/ttyUSB11", ""},
                 {126, "/dev/ttyCH343USB29", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(ports.DevicePath(c.com), c.path) << "COM" << c.com;
        EXPECT_EQ(ports.Description(c.com), c.description) << "COM" << c.com;
    }
}

// Ids match regardless of case, as 10C4/EA70 shows. Only some pairs give a description. An
// environment entry that points at a device, as COM20 at ttyACM0, takes that device's description.
TEST(LinuxPortList, DescriptionFromTheUsbIds) {
    FakeSysfs sysfs;
    sysfs.AddUsb("ttyUSB0", "10c4", "ea60", true);
    sysfs.AddUsb("ttyUSB1", "10C4", "EA70", true);
    sysfs.AddUsb("ttyUSB2", "10c4", "ea71", true);
    sysfs.AddUsb("ttyUSB3", "0403", "6001", true); // another maker's bridge
    sysfs.AddUsb("ttyUSB4", "1a86", "7523", true); // CH340: not a generator bridge
    sysfs.AddUsb("ttyACM0", "1a86", "55d3", false);
    sysfs.AddUsb("ttyCH343USB0", "1a86", "55d3", true);
    sysfs.AddPlatform("ttyS0");
    LinuxPortList ports("20=/dev/ttyACM0", sysfs.root.Path());

    const struct {
        int com;
        const char* contains; // "" for an empty description
    } cases[] = {{1, "Silicon Labs CP210x"}, {2, "Silicon Labs CP210x"}, {3, "Silicon Labs CP210x"},
                 {4, ""},    {5, ""},    {6, ""} /* nothing there */,   {33, "USB-Enhanced-SERIAL CH343"},
                 {65, ""},   {66, ""},   {97, "USB-Enhanced-SERIAL CH343"},        {20, "USB-Enhanced-SERIAL CH343"}};
    for (const auto& c : cases) {
        const std::string description = ports.Description(c.com);
        // An empty expectation demands an exactly empty description; any other only has to appear
        // within it.
        if (*c.contains == '\0') EXPECT_EQ(description, "") << "COM" << c.com;
        else EXPECT_NE(description.find(c.contains), std::string::npos) << "COM" << c.com << ": " << description;
    }
}

} // namespace
} // namespace vx::test
