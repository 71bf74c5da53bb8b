/*
 * Reads a database file line by line through a private 64 KiB block instead of stdio's buffering.
 * The constructor opens only regular files and turns each failure into a run-time error. Refill
 * loads the next block and resets the read position. ReadLine scans the block for CR, joins pieces
 * of a line that span blocks, and takes an LF that directly follows the CR, even one at the start
 * of the next block.
 */
#include "database/LineFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shell/FileError.h"
#include "shell/Paths.h"
#include "shell/RegularFile.h"

namespace vx {

namespace {
constexpr int kDeviceIoError = 57;
constexpr std::size_t kBlockSize = 64 * 1024;

// A FIFO would hold the open until a writer comes, a device can give endless lines, and opening a
// terminal touches the device: only a regular file is opened, and the open says why when it fails.
std::FILE* OpenLineFile(const std::string& path) {
    const int fd = OpenRegularFile(path, true);
    if (fd < 0) {
        // These two errno values come from the regular-file check and get their own message, not
        // the generic one for the open's reason.
        if (errno == EISDIR || errno == EINVAL)
            throw RunTimeError(kPathFileAccessError, "LineFile",
                               "Path/File access error: " + PathText(path) + " is not a regular file");
        RaiseFileError("LineFile", path, errno, FileAccess::Read);
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        // errno is saved first because close can overwrite it before the error is raised.
        const int error = errno;
        ::close(fd);
        RaiseFileError("LineFile", path, error, FileAccess::Read);
    }
    return file;
}
} // namespace

LineFile::LineFile(const std::string& path) : file_(OpenLineFile(path)), path_(path) {
    std::setvbuf(file_.get(), nullptr, _IONBF, 0); // the blocks are our buffer
    block_.resize(kBlockSize);
}

bool LineFile::Refill() {
    // The position and end are reset before anything else, so after Close or at the end of the
    // file the block reads as empty.
    pos_ = end_ = 0;
    if (!file_) return false;
    // Clearing errno keeps a stale value out of the reason text.
    errno = 0;
    end_ = std::fread(block_.data(), 1, block_.size(), file_.get());
    // A short read that still delivers bytes is returned as data; an error is raised only when a
    // read brings nothing back.
    if (end_ == 0 && std::ferror(file_.get())) {
        const std::string reason = errno != 0 ? std::string(" (") + std::strerror(errno) + ")" : "";
        throw RunTimeError(kDeviceIoError, "LineFile", "Device I/O error: " + PathText(path_) + reason);
    }
    return end_ > 0;
}

bool LineFile::AtEnd() { return pos_ == end_ && !Refill(); }

std::string LineFile::ReadLine() {
    std::string line;
    ReadLine(line);
    return line;
}

bool LineFile::ReadLine(std::string& line) {
    line.clear();
    // A line that crosses a block boundary is appended in pieces, one per pass, until a CR is
    // found.
    while (pos_ < end_ || Refill()) {
        const char* start = block_.data() + pos_;
        const auto* cr = static_cast<const char*>(std::memchr(start, '\r', end_ - pos_));
        const std::size_t length = cr ? static_cast<std::size_t>(cr - start) : end_ - pos_;
        // The cap covers the whole line, not one block. If 4 MiB are already held, room is 0 and
        // the call returns at once with the line full.
        if (length > kLongestLine - line.size()) {
            const std::size_t room = kLongestLine - line.size();
            line.append(start, room);
            pos_ += room;
            return false;
        }
        line.append(start, length);
        pos_ += length;
        if (!cr) continue;
        ++pos_;
        // This may read the next block just to see whether the CR is followed by LF.
        if ((pos_ < end_ || Refill()) && block_[pos_] == '\n') ++pos_;
        return true;
    }
    // At the end of the file, a last line without a CR is still returned with true; past that, the
    // line is empty.
    return true;
}

} // namespace vx
