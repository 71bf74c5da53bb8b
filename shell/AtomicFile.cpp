#include "shell/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/Paths.h"

namespace vx {
namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind(kPathSeparator);
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string(1, kPathSeparator) : path.substr(0, slash);
}

// A new file left behind by an interrupted write of this user. Nothing else under the new name is
// ours to remove: a link there is someone's trap, another user's file is theirs.
bool RemoveLeftover(const std::string& newPath) {
    struct stat status {};
    if (::lstat(newPath.c_str(), &status) != 0) return errno == ENOENT;
    if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) return false;
    return ::unlink(newPath.c_str()) == 0 || errno == ENOENT;
}

} // namespace

AtomicFile::AtomicFile(std::string path, FileCalls calls)
    : path_(std::move(path)), newPath_(path_ + ".new"), calls_(calls) {
    Create();
}

void AtomicFile::Create() {
    struct stat old {};
    const bool replaces = ::lstat(path_.c_str(), &old) == 0;
    if (!replaces && errno != ENOENT) return Fail(errno);
    if (replaces) {
        if (S_ISLNK(old.st_mode)) return Fail(ELOOP);
        if (S_ISDIR(old.st_mode)) return Fail(EISDIR);
        if (!S_ISREG(old.st_mode)) return Fail(EINVAL);
        // The rename needs only the folder: a file the operator may not write would be replaced all
        // the same. The kernel says whether it may be written; opening it changes nothing in it.
        const int probe = ::open(path_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (probe < 0) return Fail(errno);
        ::close(probe);
    }

    // Made afresh, never opened as found: whatever stands under the new name is not written through.
    const auto create = [&] {
        return ::open(newPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, replaces ? 0600 : 0666);
    };
    fd_ = create();
    if (fd_ < 0 && errno == EEXIST) {
        if (!RemoveLeftover(newPath_)) return Fail(EEXIST);
        fd_ = create();
    }
    if (fd_ < 0) return Fail(errno);
    made_ = true;
    // Exactly the old mode, whatever the umask: a file kept private stays private.
    if (replaces && ::fchmod(fd_, old.st_mode & 0777) != 0) Fail(errno);
}

void AtomicFile::SetMode(unsigned mode) {
    if (Good() && ::fchmod(fd_, static_cast<mode_t>(mode & 0777)) != 0) Fail(errno);
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) ::close(fd_);
    if (made_ && !committed_) ::unlink(newPath_.c_str());
}

void AtomicFile::Fail(int error) {
    if (error_ == 0) error_ = error;
}

void AtomicFile::Write(std::string_view bytes) {
    while (Good() && !bytes.empty()) {
        const ssize_t written = calls_.Write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno != EINTR) Fail(errno);
            continue;
        }
        if (written == 0) Fail(EIO); // no progress: it would never end
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

bool AtomicFile::Commit() {
    if (!Good()) return false;
    // The content reaches the disk before the name does: a rename that a power cut keeps must
    // not point at blocks that were never written.
    if (calls_.Fsync(fd_) != 0) Fail(errno);
    const int fd = fd_;
    fd_ = -1;
    if (calls_.Close(fd) != 0) Fail(errno);
    if (!Good()) return false;
    if (::rename(newPath_.c_str(), path_.c_str()) != 0) {
        Fail(errno);
        return false;
    }
    committed_ = true;
    // The rename itself lives in the folder. The new content is in place by now whatever this
    // gives; a file system that cannot flush a folder leaves nothing to undo.
    const int folder = ::open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

void AtomicFile::RaiseIfFailed(const char* source) const {
    if (Good()) return;
    // Only the new name can be taken already.
    RaiseFileError(source, error_ == EEXIST ? newPath_ : path_, error_);
}

void WriteFileAtomically(const char* source, const std::string& path, std::string_view bytes) {
    AtomicFile file(path);
    WriteFileAtomically(source, file, bytes);
}

void WriteFileAtomically(const char* source, AtomicFile& file, std::string_view bytes) {
    file.Write(bytes);
    if (!file.Commit()) file.RaiseIfFailed(source);
}

} // namespace vx
