#pragma once
// Paths are built in one place: the system writes folder "\" name; here the separator is "/".

#include <string>
#include <string_view>

namespace vx {

inline constexpr char kPathSeparator = '/';

// folder + separator + name; a folder that already ends with the separator gets no second one.
std::string JoinPath(std::string_view folder, std::string_view name);

} // namespace vx
