#pragma once
// Paths are built in one place: the system writes folder "\" name; here the separator is "/".

#include <string>
#include <string_view>

namespace vx {

inline constexpr char kPathSeparator = '/';

// folder + separator + name; a folder that already ends with the separator gets no second one.
std::string JoinPath(std::string_view folder, std::string_view name);

// A path as a text to show or log. Paths keep the system's own bytes for every file operation;
// texts are Windows-1252. The system's bytes are taken to be UTF-8 (as on Linux): a byte that is
// not valid UTF-8, or a letter outside the code page, shows as "?".
std::string PathText(std::string_view systemPath);

} // namespace vx
