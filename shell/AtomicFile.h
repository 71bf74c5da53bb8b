#pragma once
// Files that hold what the operator saved are never changed in place. The new content goes to a
// file beside the old one (its name with ".new" added), reaches the disk, and is then renamed over
// the old name, after which the folder reaches the disk too: a crash or a power cut at any instant
// leaves either the old content or the new, never a mix or an empty file.
//
// A folder may be shared with someone who plants links, so nothing is written through a link: the
// new file is made afresh (never opened if it already exists), and a link, a folder or a file the
// operator may not write in the old file's place is refused, not replaced.

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unistd.h>

#include "shell/FileError.h"

namespace vx {

// The calls that put the new file on the disk. Tests hand in their own to make one fail.
struct FileCalls {
    ssize_t (*Write)(int fd, const void* bytes, std::size_t count) = ::write;
    int (*Fsync)(int fd) = ::fsync;
    int (*Close)(int fd) = ::close;
};

class AtomicFile {
public:
    // Checks the old file and creates the new one with the old one's mode. A new file that an
    // interrupted earlier write of this user left behind is removed first; anything else under
    // that name is left alone and the write refused.
    explicit AtomicFile(std::string path, FileCalls calls = {});
    // Without a successful Commit the new file is removed and the old one stays as it was.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // False once anything failed; Error() then gives the errno of the first failure (ELOOP: a
    // link stands in the old file's place; EEXIST: something that is not ours holds the new name).
    bool Good() const { return error_ == 0; }
    int Error() const { return error_; }

    void Write(std::string_view bytes);
    // Puts the new content in place; false when it is not (the old file is then untouched).
    bool Commit();

    // The new file gets this mode instead of the old one's: a copy of another file takes the mode
    // of what it copies, so a copy of a private file stays private whatever stood under its name.
    void SetMode(unsigned mode);

    // Raises the run-time error of the first failure (see RaiseFileError), naming the file that
    // caused it; nothing when all went well.
    void RaiseIfFailed(const char* source) const;

private:
    void Fail(int error);
    void Create();

    std::string path_, newPath_;
    FileCalls calls_;
    int fd_ = -1;
    int error_ = 0;
    bool made_ = false;  // the new file was created by this object and is its to remove
    bool committed_ = false;
};

// The whole content in one go. A failure raises the run-time error of a file operation of
// `source` (see RaiseFileError).
void WriteFileAtomically(const char* source, const std::string& path, std::string_view bytes);
// The same into a file made beforehand, so that several can be checked before any is written.
void WriteFileAtomically(const char* source, AtomicFile& file, std::string_view bytes);

} // namespace vx
