#pragma once
// Documents open in the desktop's viewer; programs start detached, with an argument list.

#include "shell/Launcher.h"

namespace vx {

class QtLauncher final : public Launcher {
public:
    bool OpenDocument(const std::string& path) override;
    bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingFolder) override;
};

} // namespace vx
