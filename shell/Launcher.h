#pragma once
// Opens documents and starts outside programs. Arguments travel as a list, never as a command
// line for a shell to parse.

#include <string>
#include <vector>

namespace vx {

// What became of a document handed to the desktop.
enum class DocumentOpening {
    Opened,
    NotFound,     // the file was gone
    NotReadable,  // the viewer may not read the file
    NoViewer,     // no program takes documents of its kind
    ViewerFailed, // the viewer that took it failed
    Failed,       // anything else: the opener could not start, or ended on a fault
};

// The meaning of xdg-open's exit code (xdg-utils: 1 wrong arguments, 2 file missing, 3 no tool
// found, 4 the tool failed, 5 no permission to read the file).
inline DocumentOpening XdgOpenOutcome(int exitCode) {
    switch (exitCode) {
    case 0: return DocumentOpening::Opened;
    case 2: return DocumentOpening::NotFound;
    case 3: return DocumentOpening::NoViewer;
    case 4: return DocumentOpening::ViewerFailed;
    case 5: return DocumentOpening::NotReadable;
    default: return DocumentOpening::Failed;
    }
}

class Launcher {
public:
    virtual ~Launcher() = default;
    // Opens a document in the desktop's default viewer.
    virtual DocumentOpening OpenDocument(const std::string& path) = 0;
    // Starts a program with its arguments in the given working folder, detached; false when it
    // could not be started.
    virtual bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& workingFolder) = 0;
};

} // namespace vx
