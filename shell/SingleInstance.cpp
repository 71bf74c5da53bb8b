#include "shell/SingleInstance.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "shell/AtomicFile.h"
#include "shell/Paths.h"

namespace vx {

SingleInstance::~SingleInstance() {
    if (fd_ >= 0) ::close(fd_);
}

bool SingleInstance::Acquire(const std::string& appDir) {
    if (fd_ >= 0) return true;
    const std::string path = JoinPath(appDir, kInstanceLockFile);
    // Never through a link: whoever planted one would choose the file we lock, or block every
    // start. Close-on-exec: a program we start must not inherit the lock and outlive us with it.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) RaiseFileError("SingleInstance", path, errno);
    // flock, not fcntl: its lock belongs to the open file, so a second open in the same process
    // is refused too, and closing some other descriptor of the file does not drop it.
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return false;
        RaiseFileError("SingleInstance", path, error);
    }
    fd_ = fd;
    return true;
}

} // namespace vx
