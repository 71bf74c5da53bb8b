#pragma once
// The one exception type of the system: a run-time error with a number, a source and a description.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vx {

class RunTimeError : public std::runtime_error {
public:
    RunTimeError(std::int64_t number, std::string source, std::string description)
        : std::runtime_error(description), number_(number), source_(std::move(source)),
          description_(std::move(description)) {}

    std::int64_t Number() const noexcept { return number_; }
    const std::string& Source() const noexcept { return source_; }
    const std::string& Description() const noexcept { return description_; }

private:
    std::int64_t number_;
    std::string source_;
    std::string description_;
};

// A file to be read that is not there.
inline constexpr int kFileNotFound = 53;
// The number of a file operation refused for a reason that has no number of its own (a link, a
// folder or a FIFO where a file should be); the description gives the reason.
inline constexpr int kPathFileAccessError = 75;

// Base of the numbers that the system gives its own errors (user-defined error numbers).
inline constexpr std::int64_t kUserErrorBase = 0x80040000LL;

} // namespace vx
