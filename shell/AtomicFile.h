#pragma once
// Files that hold what the operator saved are never changed in place. The new content goes to a
// file beside the old one (its name with ".new" added), reaches the disk, and is then renamed over
// the old name, after which the folder reaches the disk too: a crash or a power cut at any instant
// leaves either the old content or the new, never a mix or an empty file.

#include <string>
#include <string_view>

namespace vx {

class AtomicFile {
public:
    // Creates the new file, replacing one that an interrupted earlier write left behind.
    explicit AtomicFile(std::string path);
    // Without a successful Commit the new file is removed and the old one stays as it was.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // False once anything failed; Error() then gives the errno of the first failure.
    bool Good() const { return error_ == 0; }
    int Error() const { return error_; }

    void Write(std::string_view bytes);
    // Puts the new content in place; false when it is not (the old file is then untouched).
    bool Commit();

private:
    void Fail(int error);

    std::string path_, newPath_;
    int fd_ = -1;
    int error_ = 0;
    bool made_ = false;  // the new file was created by this object and is its to remove
    bool committed_ = false;
};

// The whole content in one go. A failure raises the run-time error of a file operation of
// `source` (see RaiseFileError).
void WriteFileAtomically(const char* source, const std::string& path, std::string_view bytes);

// The run-time error of a failed file operation, by the numbers the system gives them: 61 for a
// full disk, 76 for a missing path, 75 for every other failure.
[[noreturn]] void RaiseFileError(const char* source, const std::string& path, int error);

} // namespace vx
