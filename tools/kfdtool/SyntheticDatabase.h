#pragma once
// A made-up main database of any size for measuring: program lines laid out like the sample
// installation's (quoted name, tag, minutes, description, frequencies, notes, search words,
// seconds), plain line lengths spread around a median of about 226 characters with a long tail
// (99th percentile about 646). The same count and seed give the same lines on every machine.

#include <cstdint>
#include <string>
#include <vector>

namespace vx::kfd {

inline constexpr std::uint64_t kSyntheticSeed = 20261212;

// The plain lines of the file: a title comment, then one program line per program. No line is a
// range line, so every program line is a program of the table.
std::vector<std::string> SyntheticDatabase(std::size_t programs, std::uint64_t seed = kSyntheticSeed);

} // namespace vx::kfd
