#include "shell/SingleInstance.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "shell/Files.h"
#include "shell/Paths.h"

namespace vx {

SingleInstance::SingleInstance(std::string lockPath) : path_(std::move(lockPath)) {}

SingleInstance::~SingleInstance() {
    if (fd_ >= 0) ::close(fd_);
}

bool SingleInstance::Acquire() {
    if (held_) return true;
    if (fd_ < 0) {
        // Close-on-exec: a program we start must not inherit the lock and outlive us with it.
        fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0) return true;
    }
    int result;
    do {
        result = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        held_ = true;
        return true;
    }
    return errno != EWOULDBLOCK;
}

std::string SingleInstance::DefaultLockPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && IsADirectory(runtime)) return JoinPath(runtime, "vorentix.lock");
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = tmp && *tmp && IsADirectory(tmp) ? tmp : "/tmp";
    return JoinPath(folder, "vorentix-" + std::to_string(::getuid()) + ".lock");
}

} // namespace vx
