/*
 * Runs a whole file through a LineCrypt one line at a time. SplitLines cuts the text into lines,
 * and TransformFile passes each line to EncryptDecrypt and joins the results with CR LF. A
 * RunTimeError from any line is rethrown as a LineError that carries the line's number counted
 * from 1, and DescribeError builds that error's message.
 */
#include "tools/kfdtool/KfdFile.h"

#include <cstdio>

namespace vx::kfd {

LineError::LineError(std::size_t line, const RunTimeError& error)
    : std::runtime_error(DescribeError(line, error)), line_(line), error_(error) {}

std::vector<std::string> SplitLines(std::string_view contents) {
    std::vector<std::string> lines;
    while (!contents.empty()) {
        const std::size_t end = contents.find('\n');
        std::string_view line = contents.substr(0, end);
        // Only one trailing CR is removed, so a line ending in two CRs keeps one of them.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        // For "a\nb\n" the second pass strips "b\n" and leaves the view empty, so the loop stops
        // with {"a", "b"} and adds no empty third line.
        if (end == std::string_view::npos) break;
        contents.remove_prefix(end + 1);
    }
    return lines;
}

std::string TransformFile(std::string_view contents, bool encrypt, LineCrypt& crypt) {
    std::string out;
    std::size_t number = 0;
    for (const std::string& line : SplitLines(contents)) {
        ++number;
        try {
            out += crypt.EncryptDecrypt(line, encrypt);
        } catch (const RunTimeError& e) {
            throw LineError(number, e);
        }
        out += "\r\n";
    }
    return out;
}

std::string DescribeError(std::size_t line, const RunTimeError& error) {
    // The system's own errors are known by their offset from the user base.
    const std::int64_t number = error.Number();
    const bool own = number >= kUserErrorBase && number < kUserErrorBase + 0x10000;
    char hex[32];
    // Only the low 32 bits are printed, so a negative number shows as its 32-bit two's-complement
    // hex.
    std::snprintf(hex, sizeof hex, "&H%llX", static_cast<unsigned long long>(number) & 0xFFFFFFFFULL);
    std::string text = line > 0 ? "line " + std::to_string(line) + ": " : std::string();
    text += "error " + std::to_string(own ? number - kUserErrorBase : number) + " (" + hex + "): ";
    return text + error.Description();
}

} // namespace vx::kfd
