#pragma once
// Whole database files through the line entry: one RC3 v3 line per text line.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cipher/EncryptDecrypt.h"
#include "shell/RunTimeError.h"

namespace vx::kfd {

// A line that failed: its number, counted from 1, and the error the line entry raised.
class LineError : public std::runtime_error {
public:
    LineError(std::size_t line, const RunTimeError& error);
    std::size_t Line() const noexcept { return line_; }
    const RunTimeError& Error() const noexcept { return error_; }

private:
    std::size_t line_;
    RunTimeError error_;
};

// The lines of a Windows-1252 file; a line ends with LF or CR LF, and a final line break ends the
// last line rather than starting an empty one.
std::vector<std::string> SplitLines(std::string_view contents);

// Every line enciphered (encrypt true) or deciphered, an empty line left empty, each followed by
// CR LF. Raises LineError at the first line that fails.
std::string TransformFile(std::string_view contents, bool encrypt, LineCrypt& crypt);

// "line 3: error 2833 (&H80040B11): <description>"; also usable for an error of no line (0).
std::string DescribeError(std::size_t line, const RunTimeError& error);

} // namespace vx::kfd
