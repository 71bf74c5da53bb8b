/*
 * Maps COM numbers to device files on Linux and finds a description for each from the USB ids that
 * sysfs shows. The constructor parses the override text once into overrides_. DevicePath and
 * Description check overrides_ before the fixed family table. Description otherwise passes the
 * path's file name to SysfsDescription, which climbs to the USB device and hands its ids to
 * UsbDescription.
 */
#include "generator/LinuxPortList.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "shell/Paths.h"

namespace vx {

namespace fs = std::filesystem;

namespace {

// A run of count consecutive COM numbers from firstCom, mapped to prefix plus an index from 0 to
// count-1.
struct DeviceFamily {
    int firstCom;
    int count;
    const char* prefix;
};
// Example: COM35 is 35-33=2 into the second family, so ttyACM2; the last family ends at
// 97+31-1=127, which is kHighestCom.
constexpr DeviceFamily kFamilies[] = {{1, 32, "ttyUSB"}, {33, 32, "ttyACM"}, {65, 32, "ttyS"}, {97, 31, "ttyCH343USB"}};

std::string Upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

// Trailing whitespace such as the newline of a sysfs attribute is dropped so the ids compare
// exactly; an unreadable file gives "".
std::string FirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

} // namespace

LinuxPortList::LinuxPortList(std::string_view overrides, std::string sysRoot, std::string devRoot)
    : sysRoot_(std::move(sysRoot)), devRoot_(std::move(devRoot)) {
    while (!overrides.empty()) {
        const auto end = overrides.find(';');
        std::string_view entry = overrides.substr(0, end);
        overrides = end == std::string_view::npos ? std::string_view{} : overrides.substr(end + 1);

        const auto equals = entry.find('=');
        // The number must be one to three characters before "=", so "=path" and "0127=path" are
        // skipped before atoi runs.
        if (equals == std::string_view::npos || equals == 0 || equals > 3) continue;
        const std::string_view number = entry.substr(0, equals);
        if (!std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); }))
            continue;
        const int com = std::atoi(std::string(number).c_str());
        if (com < 1 || com > kHighestCom) continue;

        const std::string_view rest = entry.substr(equals + 1);
        const auto bar = rest.find('|');
        Override o;
        o.path = std::string(rest.substr(0, bar));
        if (bar != std::string_view::npos) {
            o.description = std::string(rest.substr(bar + 1));
            o.hasDescription = true;
        }
        // An entry with an empty path is skipped; a later entry for the same COM number replaces
        // an earlier one.
        if (!o.path.empty()) overrides_[com] = std::move(o);
    }
}

LinuxPortList LinuxPortList::FromEnvironment() {
    const char* value = std::getenv("VORENTIX_PORTS");
    return LinuxPortList(value ? value : "");
}

std::string LinuxPortList::DevicePath(int comNumber) const {
    // An override wins even for a number that the family table maps.
    if (const auto it = overrides_.find(comNumber); it != overrides_.end()) return it->second.path;
    for (const DeviceFamily& family : kFamilies) {
        const int index = comNumber - family.firstCom;
        if (index >= 0 && index < family.count)
            return JoinPath(devRoot_, family.prefix + std::to_string(index));
    }
    return "";
}

// An override's description is returned as written, even "" when "|" ends the entry.
std::string LinuxPortList::Description(int comNumber) {
    if (const auto it = overrides_.find(comNumber); it != overrides_.end() && it->second.hasDescription)
        return it->second.description;
    const std::string path = DevicePath(comNumber);
    return path.empty() ? "" : SysfsDescription(sysRoot_, fs::path(path).filename().string());
}

std::string LinuxPortList::SysfsDescription(const std::string& sysRoot, const std::string& ttyName) {
    // /sys/class/tty/<name>/device leads into the USB interface; the ids sit on the USB device
    // above it.
    std::error_code error;
    // The resolved root bounds the climb below; a root or device link that cannot be resolved
    // gives "".
    const fs::path root = fs::weakly_canonical(sysRoot, error);
    if (error) return "";
    const fs::path link = fs::path(sysRoot) / "class" / "tty" / ttyName / "device";
    fs::path dir = fs::canonical(link, error);
    if (error) return "";
    // Stops at the sysfs root or at the filesystem root; the first directory that holds both
    // idVendor and idProduct decides.
    for (; dir.has_relative_path() && dir != root; dir = dir.parent_path()) {
        if (fs::exists(dir / "idVendor", error) && fs::exists(dir / "idProduct", error))
            return UsbDescription(FirstLine(dir / "idVendor"), FirstLine(dir / "idProduct"));
    }
    return "";
}

std::string LinuxPortList::UsbDescription(std::string_view vendorId, std::string_view productId) {
    // Both ids are upper-cased, so "10c4" and "10C4" compare equal.
    const std::string id = Upper(vendorId) + ":" + Upper(productId);
    if (id == "10C4:EA60" || id == "10C4:EA70" || id == "10C4:EA71")
        return std::string(kCp210xBridge) + " USB to UART Bridge";
    if (id == "1A86:55D3") return std::string(kCh343Bridge);
    return "";
}

} // namespace vx
