#include "database/LineFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "shell/Paths.h"
#include "shell/RunTimeError.h"

namespace vx {

namespace {
constexpr int kFileNotFound = 53;
constexpr int kDeviceIoError = 57;
constexpr std::size_t kBlockSize = 64 * 1024;

// A FIFO would hold the open until a writer comes, and a device can give endless lines: the file
// is opened without waiting and looked at before anything is read.
std::FILE* OpenRegularFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw RunTimeError(kFileNotFound, "LineFile", "File not found: " + PathText(path));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw RunTimeError(kPathFileAccessError, "LineFile", "Path/File access error: " + PathText(path) +
                                                                 " is not a regular file");
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        throw RunTimeError(kFileNotFound, "LineFile", "File not found: " + PathText(path));
    }
    return file;
}
} // namespace

LineFile::LineFile(const std::string& path) : file_(OpenRegularFile(path)), path_(path) {
    std::setvbuf(file_.get(), nullptr, _IONBF, 0); // the blocks are our buffer
    block_.resize(kBlockSize);
}

bool LineFile::Refill() {
    pos_ = end_ = 0;
    if (!file_) return false;
    end_ = std::fread(block_.data(), 1, block_.size(), file_.get());
    if (end_ == 0 && std::ferror(file_.get()))
        throw RunTimeError(kDeviceIoError, "LineFile", "Device I/O error: " + PathText(path_));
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
    while (pos_ < end_ || Refill()) {
        const char* start = block_.data() + pos_;
        const auto* cr = static_cast<const char*>(std::memchr(start, '\r', end_ - pos_));
        const std::size_t length = cr ? static_cast<std::size_t>(cr - start) : end_ - pos_;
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
        if ((pos_ < end_ || Refill()) && block_[pos_] == '\n') ++pos_;
        return true;
    }
    return true;
}

} // namespace vx
