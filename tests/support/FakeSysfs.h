#pragma once
// sysfs as the kernel lays it out, in a temporary folder: /sys/class/tty/<name>/device leads into
// the USB interface, and the ids sit on the USB device above it.

#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace vx::test {

class FakeSysfs {
    using Path = std::filesystem::path;

public:
    void AddUsb(const std::string& tty, const std::string& vendor, const std::string& product, bool ttyBelowInterface) {
        const Path usb = Path(root.Path()) / "devices/pci0000:00/usb1" / ("1-" + std::to_string(++count_));
        const Path interface = usb / (usb.filename().string() + ":1.0");
        const Path device = ttyBelowInterface ? interface / tty : interface;
        std::filesystem::create_directories(device);
        root.Write((usb / "idVendor").lexically_relative(root.Path()).string(), vendor + "\n");
        root.Write((usb / "idProduct").lexically_relative(root.Path()).string(), product + "\n");
        Link(tty, device);
    }
    void AddPlatform(const std::string& tty) {
        const Path device = Path(root.Path()) / "devices/platform/serial8250";
        std::filesystem::create_directories(device);
        Link(tty, device);
    }
    TempDir root;

private:
    void Link(const std::string& tty, const Path& device) {
        const Path cls = Path(root.Path()) / "class/tty" / tty;
        std::filesystem::create_directories(cls);
        std::filesystem::create_directory_symlink(device, cls / "device");
    }
    int count_ = 0;
};

} // namespace vx::test
