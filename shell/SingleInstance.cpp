#include "shell/SingleInstance.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/AtomicFile.h"
#include "shell/Paths.h"

namespace vx {

namespace {

constexpr const char* kSource = "SingleInstance";

[[noreturn]] void RaiseLockError(const std::string& path, int error) {
    if (error == ELOOP) RaiseFileAccessError(kSource, path, "Is a link, not a lock file");
    RaiseFileError(kSource, path, error);
}

// Open for writing where this user may write the file: where flock is emulated with a whole-file
// POSIX lock (NFS), an exclusive lock needs a descriptor open for writing. Read-only only where
// writing is refused: flock needs no more, so another user's lock in a shared folder still serves.
// Never through a link: whoever planted one would choose the file we lock, or block every start.
// Non-blocking: a FIFO in its place must not hang the start. Close-on-exec: a program we start
// must not inherit the lock and outlive us with it.
int OpenLockFile(const std::string& path) {
    constexpr int kFlags = O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    const auto openLock = [&](int flags) {
        const int fd = ::open(path.c_str(), kFlags | flags | O_RDWR, kInstanceLockMode);
        if (fd >= 0 || (errno != EACCES && errno != EROFS)) return fd;
        return ::open(path.c_str(), kFlags | flags | O_RDONLY, kInstanceLockMode);
    };
    for (;;) {
        int fd = openLock(0);
        if (fd >= 0) return fd;
        if (errno != ENOENT) RaiseLockError(path, errno);
        fd = openLock(O_CREAT | O_EXCL);
        if (fd >= 0) return fd;
        // EEXIST: another start made it between the two opens (or a link stands there now); look again
        if (errno != EEXIST) RaiseLockError(path, errno);
    }
}

} // namespace

SingleInstance::~SingleInstance() {
    if (fd_ >= 0) ::close(fd_);
}

bool SingleInstance::Acquire(const std::string& appDir) {
    if (fd_ >= 0) return true;
    const std::string path = JoinPath(appDir, kInstanceLockFile);
    const int fd = OpenLockFile(path);
    auto fail = [&](int error) {
        ::close(fd);
        RaiseLockError(path, error);
    };
    struct stat file {};
    if (::fstat(fd, &file) != 0) fail(errno);
    if (S_ISDIR(file.st_mode)) fail(EISDIR);
    if (!S_ISREG(file.st_mode)) {
        ::close(fd);
        RaiseFileAccessError(kSource, path, "Is not a plain file");
    }
    // Readable by every user whatever the umask; a lock of ours that an earlier version made
    // private is opened up too, so that it no longer shuts out the other users of the folder. Only
    // a file with no other name: a hard link planted in its place keeps its file's mode.
    if (file.st_uid == ::geteuid() && file.st_nlink == 1 && (file.st_mode & 07777) != kInstanceLockMode)
        ::fchmod(fd, kInstanceLockMode);
    // flock, not fcntl: its lock belongs to the open file, so a second open in the same process
    // is refused too, and closing some other descriptor of the file does not drop it.
    int result;
    do {
        result = lock_(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        if (errno == EWOULDBLOCK) {
            ::close(fd);
            return false;
        }
        fail(errno);
    }
    fd_ = fd;
    return true;
}

} // namespace vx
