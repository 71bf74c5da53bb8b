#pragma once
// Every fsync(2) that the test process makes, recorded by the path of what it flushed at that
// moment (a file under the name it had then, or a folder). The recorder stands in front of the C
// library's fsync for the whole test executable and passes each call on.

#include <string>
#include <vector>

namespace vx::test {

// The paths flushed since the last call, oldest first; the record starts empty again.
std::vector<std::string> TakeFlushedPaths();

} // namespace vx::test
