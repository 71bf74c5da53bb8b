#pragma once
// Opening a file to read it, when whoever put something under its name may have put a device, a
// FIFO or a folder there. Opening a terminal raises its control lines (a generator's bridge among
// them) and may make it the controlling terminal; opening a FIFO waits for a writer. So the name
// is looked at first and opened only when it is a regular file, in a way that neither waits nor
// takes a terminal, and what was opened is looked at again, as the name may have changed between.

#include <string>
#include <sys/stat.h>

namespace vx {

// The descriptor (close-on-exec, blocking reads), or -1 with errno set: the open's own reason, or
// EISDIR for a folder and EINVAL for anything else that is no regular file. Without followLinks a
// link under the name is refused with ELOOP. status, when given, receives what the open file is.
int OpenRegularFile(const std::string& path, bool followLinks, struct stat* status = nullptr);

} // namespace vx
