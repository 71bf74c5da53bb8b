#include "shell/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "shell/Paths.h"
#include "shell/RunTimeError.h"

namespace vx {
namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind(kPathSeparator);
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string(1, kPathSeparator) : path.substr(0, slash);
}

} // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)), newPath_(path_ + ".new") {
    fd_ = ::open(newPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) error_ = errno;
    made_ = fd_ >= 0;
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
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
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
    if (::fsync(fd_) != 0) Fail(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail(errno);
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

void WriteFileAtomically(const char* source, const std::string& path, std::string_view bytes) {
    AtomicFile file(path);
    file.Write(bytes);
    if (!file.Commit()) RaiseFileError(source, path, file.Error());
}

void RaiseFileError(const char* source, const std::string& path, int error) {
    if (error == ENOSPC) throw RunTimeError(61, source, "Disk full: " + PathText(path));
    if (error == ENOENT) throw RunTimeError(76, source, "Path not found: " + PathText(path));
    throw RunTimeError(75, source, "Path/File access error: " + PathText(path) + " (" + std::strerror(error) + ")");
}

} // namespace vx
