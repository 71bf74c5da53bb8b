#pragma once
// One instance of the application per application folder: each instance holds an exclusive lock
// on a file in the folder it runs in. The folder is what two instances would fight over (both
// would write Custom.csv there), so the lock lives there and nowhere else: nothing in a shared
// temporary folder, and nothing in the environment, decides whether the program starts. The
// kernel drops the lock when its process ends, however it ends, so a crashed instance never
// blocks the next start.

#include <sys/file.h>

#include <string>

namespace vx {

// Beside Custom.csv rather than in Data: no folder between it and the application folder that
// could be a link, and nothing there that start-up must have made first.
inline constexpr const char* kInstanceLockFile = "Vorentix.lock";
// Every user who may start the program in the folder must be able to open the lock file that
// another user made; where flock is real, reading it is all the lock needs.
inline constexpr unsigned kInstanceLockMode = 0644;

class SingleInstance {
public:
    // flock(2) or a stand-in with its contract.
    using LockCall = int (*)(int fd, int operation);

    explicit SingleInstance(LockCall lock = ::flock) : lock_(lock) {}
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock of the application folder appDir, making its lock file (kInstanceLockMode)
    // when missing. True when this object holds it (now or from an earlier call); false when
    // another instance holds it. A lock file that cannot be made, opened or locked for any other
    // reason (a link or a folder in its place, no permission to read it, a failing disk) is a file
    // run-time error naming the file and the reason: the start is refused rather than run unguarded.
    // The file is opened for writing where this user may write it, read-only where not.
    bool Acquire(const std::string& appDir);

private:
    LockCall lock_;
    int fd_ = -1;
};

} // namespace vx
