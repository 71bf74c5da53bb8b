#pragma once
// The application's folders, fixed at start-up.

#include <string>

namespace vx {

struct Folders {
    std::string AppDir;    // application folder
    std::string DataDir;   // AppDir/Data: error log, memory dump
    std::string SoundsDir; // AppDir/SystemSounds: spoken prompts
};

} // namespace vx
