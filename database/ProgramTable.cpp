#include "database/ProgramTable.h"

#include "shell/TextHelpers.h"

namespace vx {

namespace {
constexpr char kStraightQuote = '"';
constexpr char kLeftCurlyQuote = '\x93';  // U+201C in Windows-1252
constexpr char kRightCurlyQuote = '\x94'; // U+201D in Windows-1252

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

std::string StripQuotes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == kStraightQuote || c == kLeftCurlyQuote || c == kRightCurlyQuote) continue;
        out.push_back(c == '*' ? '\'' : c);
    }
    return out;
}

bool IsCommentLine(std::string_view line) {
    const auto first = line.find_first_not_of(' ');
    return first != std::string_view::npos && line[first] == '#';
}

bool IsRangeLine(std::string_view line) {
    for (std::size_t i = 1; i + 1 < line.size(); ++i) {
        if (line[i] == '-' && IsDigit(line[i - 1]) && IsDigit(line[i + 1])) return true;
    }
    return false;
}

std::optional<std::array<std::string, kProgramColumns>> SplitProgramLine(std::string_view line) {
    std::array<std::string, kProgramColumns> fields;
    std::size_t field = 0;
    std::size_t start = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == kStraightQuote) {
            quoted = !quoted;
        } else if (line[i] == ',' && !quoted) {
            if (field + 1 >= kProgramColumns) return std::nullopt;
            fields[field++] = std::string(line.substr(start, i - start));
            start = i + 1;
        }
    }
    if (field + 1 != kProgramColumns) return std::nullopt;
    fields[field] = std::string(line.substr(start));
    return fields;
}

std::optional<ProgramRecord> MakeProgramRecord(std::array<std::string, kProgramColumns> fields) {
    ProgramRecord record;
    for (std::size_t i = 0; i < fields.size(); ++i) record.Columns[i] = StripQuotes(fields[i]);
    std::string& minutes = record.Columns[kColMinutes - 1];
    if (minutes.size() > 4) minutes.resize(4);
    std::string& frequencies = record.Columns[kColFrequencies - 1];
    if (frequencies.empty()) return std::nullopt;
    frequencies = TrimTrailingCommas(frequencies);
    return record;
}

} // namespace vx
