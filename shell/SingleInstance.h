#pragma once
// Tells whether another instance of the application runs: each instance holds an exclusive lock
// on one file. The kernel drops the lock when its process ends, however it ends, so a crashed
// instance never blocks the next start.

#include <string>

namespace vx {

class SingleInstance {
public:
    explicit SingleInstance(std::string lockPath = DefaultLockPath());
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this object holds the lock (now or from an earlier call); false when another
    // holder has it. A lock file that cannot be opened at all counts as no other instance: the
    // operator is not kept from the application by a broken runtime folder.
    bool Acquire();

    // The user's runtime folder ($XDG_RUNTIME_DIR), else the temporary folder with the user id in
    // the name.
    static std::string DefaultLockPath();

private:
    std::string path_;
    int fd_ = -1;
    bool held_ = false;
};

} // namespace vx
