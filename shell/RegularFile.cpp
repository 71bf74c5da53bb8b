#include "shell/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vx {
namespace {

int NotRegular(const struct stat& status) {
    if (S_ISDIR(status.st_mode)) return EISDIR;
    if (S_ISLNK(status.st_mode)) return ELOOP;
    return EINVAL;
}

} // namespace

int OpenRegularFile(const std::string& path, bool followLinks, struct stat* status) {
    struct stat looked {};
    if ((followLinks ? ::stat(path.c_str(), &looked) : ::lstat(path.c_str(), &looked)) != 0) return -1;
    if (!S_ISREG(looked.st_mode)) {
        errno = NotRegular(looked);
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) return -1;
    // Replaced between the look and the open: a regular file is read all the same (an editor that
    // saves by renaming does that), anything else is closed unread.
    struct stat opened {};
    int error = ::fstat(fd, &opened) != 0 ? errno : S_ISREG(opened.st_mode) ? 0 : NotRegular(opened);
    // Reads wait for the disk as usual; only the open was not to wait.
    const int flags = error == 0 ? ::fcntl(fd, F_GETFL) : 0;
    if (error == 0 && (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)) error = errno;
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    if (status) *status = opened;
    return fd;
}

} // namespace vx
