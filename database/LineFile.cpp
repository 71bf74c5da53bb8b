#include "database/LineFile.h"

#include <cstring>

#include "shell/Paths.h"
#include "shell/RunTimeError.h"

namespace vx {

namespace {
constexpr int kFileNotFound = 53;
constexpr int kDeviceIoError = 57;
constexpr std::size_t kBlockSize = 64 * 1024;
} // namespace

LineFile::LineFile(const std::string& path) : file_(std::fopen(path.c_str(), "rb")), path_(path) {
    if (!file_) throw RunTimeError(kFileNotFound, "LineFile", "File not found: " + PathText(path));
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

void LineFile::ReadLine(std::string& line) {
    line.clear();
    while (pos_ < end_ || Refill()) {
        const char* start = block_.data() + pos_;
        const auto* cr = static_cast<const char*>(std::memchr(start, '\r', end_ - pos_));
        if (!cr) {
            line.append(start, end_ - pos_);
            pos_ = end_;
            continue;
        }
        line.append(start, static_cast<std::size_t>(cr - start));
        pos_ += static_cast<std::size_t>(cr - start) + 1;
        if ((pos_ < end_ || Refill()) && block_[pos_] == '\n') ++pos_;
        return;
    }
}

} // namespace vx
