#pragma once
// A text file read one line at a time, as the database files are: a line ends at CR LF or at a
// lone CR, and a lone LF stays part of the line. The file is never read whole into memory.

#include <cstdio>
#include <memory>
#include <string>

namespace vx {

class LineFile {
public:
    // Opens the file for reading; a file that cannot be opened raises run-time error 53.
    explicit LineFile(const std::string& path);

    // True once every line has been read; an empty file has no line at all.
    bool AtEnd();
    // The next line without its ending; a failed read raises run-time error 57.
    std::string ReadLine();
    void Close() { file_.reset(); }

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    std::string path_;
};

} // namespace vx
