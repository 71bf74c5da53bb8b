/*
 * Joins folder and name with "/", and turns the system's path bytes into Windows-1252 text for
 * display.
 */
#include "shell/Paths.h"

#include "shell/TextCodec.h"

namespace vx {

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string out(folder);
    // An empty folder gives "/name".
    if (out.empty() || out.back() != kPathSeparator) out += kPathSeparator;
    out += name;
    return out;
}

std::string PathText(std::string_view systemPath) { return Utf8ToCp1252(systemPath); }

} // namespace vx
