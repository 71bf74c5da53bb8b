#pragma once
// A text file read one line at a time, as the database files are: a line ends at CR LF or at a
// lone CR, and a lone LF stays part of the line. The file is read in blocks, never whole, and no
// line is held longer than kLongestLine.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "shell/RunTimeError.h"

namespace vx {

class LineFile {
public:
    // Far above any line a real database holds. The longest program line is one of 1000
    // frequencies in under 65535 characters (the most the program editor takes) beside a name and
    // texts of some hundred characters; even eight fields that long make half a MiB, and
    // enciphered, with the 52 bytes of its package and Base64's 4 for 3, under 0.7 MiB.
    static constexpr std::size_t kLongestLine = std::size_t{4} << 20;

    // Opens the file for reading. A path that names no regular file raises kPathFileAccessError
    // and is not opened at all; a file that cannot be opened raises the error of the open's reason
    // (see FileError: 53 not there, 70 not permitted, ...). Opening never waits (for a FIFO's
    // writer) and never makes a terminal the controlling one.
    explicit LineFile(const std::string& path);

    // True once every line has been read; an empty file has no line at all. A failed read raises
    // run-time error 57 with the system's reason.
    bool AtEnd();
    // The next line without its ending; a failed read raises run-time error 57. A line longer than
    // kLongestLine comes in pieces of that length.
    std::string ReadLine();
    // The same into the caller's text, which keeps its storage from line to line. False when the
    // line is longer than kLongestLine: the text holds its first kLongestLine characters, and the
    // next read goes on in the middle of the line.
    bool ReadLine(std::string& line);
    void Close() {
        file_.reset();
        pos_ = end_ = 0;
    }

private:
    // Reads the next block; false at the end of the file.
    bool Refill();

    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    std::string path_;
    std::vector<char> block_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
};

} // namespace vx
