#pragma once
// Opens documents and starts outside programs. Arguments travel as a list, never as a command
// line for a shell to parse.

#include <string>
#include <vector>

namespace vx {

class Launcher {
public:
    virtual ~Launcher() = default;
    // Opens a document in the desktop's default viewer; false when nothing could open it.
    virtual bool OpenDocument(const std::string& path) = 0;
    // Starts a program with its arguments in the given working folder, detached; false when it
    // could not be started.
    virtual bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& workingFolder) = 0;
};

} // namespace vx
