#include "database/LineFile.h"

#include "shell/Paths.h"
#include "shell/RunTimeError.h"

namespace vx {

namespace {
constexpr int kFileNotFound = 53;
constexpr int kDeviceIoError = 57;
} // namespace

LineFile::LineFile(const std::string& path) : file_(std::fopen(path.c_str(), "rb")), path_(path) {
    if (!file_) throw RunTimeError(kFileNotFound, "LineFile", "File not found: " + PathText(path));
}

bool LineFile::AtEnd() {
    if (!file_) return true;
    const int c = getc_unlocked(file_.get());
    if (c == EOF) {
        if (std::ferror(file_.get())) throw RunTimeError(kDeviceIoError, "LineFile", "Device I/O error: " + PathText(path_));
        return true;
    }
    std::ungetc(c, file_.get());
    return false;
}

std::string LineFile::ReadLine() {
    std::string line;
    if (!file_) return line;
    std::FILE* f = file_.get();
    for (int c; (c = getc_unlocked(f)) != EOF;) {
        if (c == '\r') {
            const int next = getc_unlocked(f);
            if (next != '\n' && next != EOF) std::ungetc(next, f);
            return line;
        }
        line.push_back(static_cast<char>(c));
    }
    if (std::ferror(f)) throw RunTimeError(kDeviceIoError, "LineFile", "Device I/O error: " + PathText(path_));
    return line;
}

} // namespace vx
