/*
 * Records which path each fsync call flushed, under one mutex, into a process-wide list that
 * TakeFlushedPaths hands over and empties. The fsync defined here takes the C library's place and
 * passes each call on through the raw system call.
 */
#include "support/FlushLog.h"

#include <climits>
#include <mutex>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace vx::test {
namespace {

std::mutex& Guard() {
    static std::mutex mutex;
    return mutex;
}

std::vector<std::string>& Flushed() {
    static std::vector<std::string> paths;
    return paths;
}

} // namespace

std::vector<std::string> TakeFlushedPaths() {
    const std::lock_guard<std::mutex> lock(Guard());
    std::vector<std::string> paths;
    // Swapping leaves the shared list empty, so the next call returns only the flushes made after
    // this one.
    paths.swap(Flushed());
    return paths;
}

} // namespace vx::test

extern "C" int fsync(int fd) {
    char target[PATH_MAX];
    // readlink does not end the path with a null, so the string is built from the length n; a
    // failed read records nothing, but the flush still goes through.
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
    if (n > 0) {
        const std::lock_guard<std::mutex> lock(vx::test::Guard());
        vx::test::Flushed().emplace_back(target, static_cast<std::size_t>(n));
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}
