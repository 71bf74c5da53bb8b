#pragma once
// A text file read one line at a time, as the database files are: a line ends at CR LF or at a
// lone CR, and a lone LF stays part of the line. The file is read in blocks, never whole.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace vx {

class LineFile {
public:
    // Opens the file for reading; a file that cannot be opened raises run-time error 53.
    explicit LineFile(const std::string& path);

    // True once every line has been read; an empty file has no line at all. A failed read raises
    // run-time error 57.
    bool AtEnd();
    // The next line without its ending; a failed read raises run-time error 57.
    std::string ReadLine();
    // The same into the caller's text, which keeps its storage from line to line.
    void ReadLine(std::string& line);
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
