/*
 * Turns program lines into table rows and keeps the table's derived stores in step with its rows.
 * A line's separating commas are found once by FindSeparators, and its fields are taken as views
 * into the line. RecordOfFields then strips quotes, cuts the minutes, trims the frequencies and,
 * where it can, counts the fields. SplitProgramLine and MakeProgramRecord reach the same rule
 * through owned strings. Add extends the folded texts and list rows only while each is exactly as
 * long as Rows, and PrepareSearchTexts and PrepareListRows rebuild a store that has fallen out of
 * step.
 */
#include "database/ProgramTable.h"

#include "database/ProgramList.h"
#include "shell/TextHelpers.h"

namespace vx {

namespace {
constexpr char kStraightQuote = '"';
constexpr char kLeftCurlyQuote = '\x93';  // U+201C in Windows-1252
constexpr char kRightCurlyQuote = '\x94'; // U+201D in Windows-1252

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsQuote(char c) { return c == kStraightQuote || c == kLeftCurlyQuote || c == kRightCurlyQuote; }

// StripQuotes into the caller's text, without a branch per character.
void StripQuotesInto(std::string& out, std::string_view text) {
    out.resize(text.size());
    std::size_t n = 0;
    for (char c : text) {
        // Every character is written, but the position advances only past a kept one, so the next
        // character overwrites a quote. For example, a, '"', b, '*' gives "ab'" with n = 3.
        out[n] = c == '*' ? '\'' : c;
        n += IsQuote(c) ? 0 : 1;
    }
    out.resize(n);
}

// Holds LowerAnsiChar of every byte value, built once on the first call. FoldedSearchText then
// folds each character with a single lookup.
const std::array<char, 256>& LowerTable() {
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int b = 0; b < 256; ++b) t[static_cast<std::size_t>(b)] = LowerAnsiChar(static_cast<char>(b));
        return t;
    }();
    return table;
}
} // namespace

std::string StripQuotes(std::string_view text) {
    std::string out;
    StripQuotesInto(out, text);
    return out;
}

bool IsCommentLine(std::string_view line) {
    const auto first = line.find_first_not_of(' ');
    // An empty line, or one of spaces only, gives npos and so is not a comment line.
    return first != std::string_view::npos && line[first] == '#';
}

bool IsRangeLine(std::string_view line) {
    // i starts at 1 and stops before the last character so that both neighbours exist. A line
    // shorter than 3 characters is never a range line: "1-2" is one, "-5" is not.
    for (std::size_t i = 1; i + 1 < line.size(); ++i) {
        if (line[i] == '-' && IsDigit(line[i - 1]) && IsDigit(line[i + 1])) return true;
    }
    return false;
}

bool FindSeparators(std::string_view line, FieldSeparators& commas) {
    std::size_t found = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == kStraightQuote) {
            // Only straight quotes toggle the state, so a comma between them does not separate
            // fields, and an unclosed quote hides every comma after it.
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            // An eighth separating comma fails here, before it could be written past the array.
            if (found == commas.size()) return false;
            commas[found++] = i;
        }
    }
    return found == commas.size();
}

namespace {
// The fields of a line between its separating commas.
using FieldViews = std::array<std::string_view, kProgramColumns>;
FieldViews FieldsOf(std::string_view line, const FieldSeparators& commas) {
    FieldViews fields;
    std::size_t start = 0;
    for (std::size_t f = 0; f < kProgramColumns; ++f) {
        // The last field runs to the end of the line, and end + 1 skips the comma. For
        // "a,b,,d,e,f,g,h", field 3 is substr(4, 0), which is empty.
        const std::size_t end = f < commas.size() ? commas[f] : line.size();
        fields[f] = line.substr(start, end - start);
        start = end + 1;
    }
    return fields;
}

// The one rule from a program line's fields to its row: the loader makes the table's rows by it,
// and the deletion of a custom program finds its line in Custom.csv by it.
std::optional<ProgramRecord> RecordOfFields(const FieldViews& fields) {
    ProgramRecord record;
    for (std::size_t f = 0; f < kProgramColumns; ++f) StripQuotesInto(record.Columns[f], fields[f]);
    std::string& minutes = record.Columns[kColMinutes - 1];
    // The cut counts characters after quote stripping, so "12345" becomes "1234".
    if (minutes.size() > 4) minutes.resize(4);
    std::string& frequencies = record.Columns[kColFrequencies - 1];
    // The emptiness test comes after quote stripping, so a field of only quotes also yields no
    // record.
    if (frequencies.empty()) return std::nullopt;
    while (!frequencies.empty() && frequencies.back() == ',') frequencies.pop_back(); // TrimTrailingCommas
    // The list trims the frequencies of a program when it first lists it; one that needs no trim
    // has its count now.
    if (TrimSpaces(frequencies).size() == frequencies.size()) record.FieldCount = CountFrequencyFields(frequencies);
    return record;
}
} // namespace

std::optional<std::array<std::string, kProgramColumns>> SplitProgramLine(std::string_view line) {
    FieldSeparators commas;
    if (!FindSeparators(line, commas)) return std::nullopt;
    const FieldViews views = FieldsOf(line, commas);
    std::array<std::string, kProgramColumns> fields;
    // The views point into the caller's line, so they are copied into strings that outlive it.
    for (std::size_t f = 0; f < kProgramColumns; ++f) fields[f] = std::string(views[f]);
    return fields;
}

std::optional<ProgramRecord> MakeProgramRecord(std::array<std::string, kProgramColumns> fields) {
    FieldViews views;
    for (std::size_t f = 0; f < kProgramColumns; ++f) views[f] = fields[f];
    return RecordOfFields(views);
}

std::optional<ProgramRecord> ProgramRecordOf(std::string_view line, const FieldSeparators& commas) {
    // commas must come from FindSeparators for this same line; FieldsOf takes them as they are.
    return RecordOfFields(FieldsOf(line, commas));
}

namespace {
void AppendListRow(ProgramListRows& rows, const ProgramRecord& record) {
    // An uncounted row (FieldCount -1) still takes a slot, so list row n stays at index n - 1 and
    // Make can fill it later.
    if (record.FieldCount >= 0) rows.Append(record.Name(), record.FieldCount, record.Tag());
    else rows.AppendUnmade();
}
} // namespace

void ProgramTable::Clear() {
    Rows.clear();
    FoldedTexts.Clear();
    ListRows.Clear();
}

void ProgramTable::Add(ProgramRecord record) {
    // Both stores are compared before push_back, while "in step" means the same size as Rows. A
    // store already behind stays behind until its Prepare call.
    if (FoldedTexts.size() == Rows.size()) FoldedTexts.Append(FoldedSearchText(record));
    if (ListRows.size() == Rows.size()) AppendListRow(ListRows, record);
    Rows.push_back(std::move(record));
}

void ProgramTable::PrepareListRows() {
    // Equal sizes mean the rows are in step, so nothing is redone; otherwise every row is made
    // anew from the start.
    if (ListRows.size() == Rows.size()) return;
    ListRows.Clear();
    for (const ProgramRecord& record : Rows) AppendListRow(ListRows, record);
}

void ProgramTable::PrepareSearchTexts() {
    if (FoldedTexts.size() == Rows.size()) return;
    FoldedTexts.Clear();
    for (const ProgramRecord& record : Rows) FoldedTexts.Append(FoldedSearchText(record));
}

std::string FoldedSearchText(const ProgramRecord& record) {
    // The size is the column lengths plus 5 separating NULs. For columns "ab", "x" and four empty
    // ones, that is 3 + 5 = 8.
    std::size_t size = kSearchedColumns.size() - 1;
    for (int c : kSearchedColumns) size += record.Column(c).size();
    // The string starts as all NULs, so the separators need no writes of their own.
    std::string folded(size, '\0');
    const std::array<char, 256>& lower = LowerTable();
    std::size_t at = 0;
    for (int c : kSearchedColumns) {
        for (char ch : record.Column(c)) folded[at++] = lower[static_cast<unsigned char>(ch)];
        ++at; // the NUL between two columns
    }
    return folded;
}

} // namespace vx
