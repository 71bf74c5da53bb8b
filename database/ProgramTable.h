#pragma once
// The program table: every program of the databases in load order, custom programs first, eight
// text columns each. Columns and programs are numbered from 1, as the database records number their
// fields; Rows[0] is program 1 and Columns[0] is column 1. Readers stay within ProgramCount().

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/ProgramListRows.h"
#include "database/SearchTexts.h"

namespace vx {

inline constexpr int kProgramColumns = 8;

// Column numbers (1-based).
enum ProgramColumn : int {
    kColName = 1,
    kColTag = 2,          // category code, compared exactly ("CUST", "DNAE", ...)
    kColMinutes = 3,      // at most 4 characters
    kColDescription = 4,
    kColFrequencies = 5,  // the program string, without trailing commas
    kColNotes = 6,
    kColSearchText = 7,   // matched by the search, never shown
    kColSeconds = 8,      // seconds per frequency; may be empty
};

struct ProgramRecord {
    std::array<std::string, kProgramColumns> Columns; // Columns[0] is column 1
    // CountFrequencyFields of the frequencies column, made when the program is read if that column
    // has no spaces at its ends to trim; -1 until then. A change of a column after the read resets it.
    std::int32_t FieldCount = -1;

    // 1-based column access; throws std::out_of_range outside 1..8.
    const std::string& Column(int column) const { return Columns.at(static_cast<std::size_t>(column - 1)); }
    std::string& Column(int column) { return Columns.at(static_cast<std::size_t>(column - 1)); }

    const std::string& Name() const { return Columns[0]; }
    const std::string& Tag() const { return Columns[1]; }
    const std::string& Minutes() const { return Columns[2]; }
    const std::string& Description() const { return Columns[3]; }
    const std::string& Frequencies() const { return Columns[4]; }
    const std::string& Notes() const { return Columns[5]; }
    const std::string& SearchText() const { return Columns[6]; }
    const std::string& Seconds() const { return Columns[7]; }
};

struct ProgramTable {
    // Program n is Rows[n - 1]. A deque grows without moving the rows it holds, so a large table
    // never stands twice in memory while it is read.
    std::deque<ProgramRecord> Rows;
    // The folded search texts of the rows (FoldedSearchText), in their order. Add and Clear keep
    // them with the rows; PrepareSearchTexts makes them anew when the rows were changed otherwise.
    // The window thread folds each program as it adds it: texts made on the loader's workers and
    // freed here would stay with the workers' memory pools.
    SearchTexts FoldedTexts;
    bool Loading = false;            // a load is under way: it gives the window system turns
    bool RefreshPending = false;     // a load was asked for while one was under way
    bool Deleting = false;           // a custom program's deletion waits for its question

    int ProgramCount() const { return static_cast<int>(Rows.size()); }
    // 1-based program access; throws std::out_of_range outside 1..ProgramCount().
    const ProgramRecord& Program(int program) const { return Rows.at(static_cast<std::size_t>(program - 1)); }
    // Programs(column, program), both 1-based.
    const std::string& Cell(int column, int program) const { return Program(program).Column(column); }

    // Every program's list row, made when its field count is known (ListRows.Made). Add and Clear
    // keep them with the rows; PrepareListRows makes room anew when the rows were changed otherwise.
    ProgramListRows ListRows;

    void Clear();
    void Add(ProgramRecord record);
    void PrepareSearchTexts();
    void PrepareListRows();
};

// Removes straight (34) and curly (Windows-1252 0x93, 0x94) double quotes; every "*" becomes "'".
std::string StripQuotes(std::string_view text);

// The first character that is not a space is "#".
bool IsCommentLine(std::string_view line);

// A digit, "-" and a digit in a row anywhere in the line (the main database's range lines).
bool IsRangeLine(std::string_view line);

// The eight fields of a program line, split at the commas that stand outside straight double
// quotes; nothing when the line has not exactly 7 such commas.
std::optional<std::array<std::string, kProgramColumns>> SplitProgramLine(std::string_view line);

// The table row of the split fields: all through StripQuotes, column 3 cut to 4 characters,
// trailing commas off column 5, and its FieldCount when it is known. Nothing when column 5 is
// empty after StripQuotes.
std::optional<ProgramRecord> MakeProgramRecord(std::array<std::string, kProgramColumns> fields);

// The positions of the 7 separating commas of a program line (those outside straight double quotes).
using FieldSeparators = std::array<std::size_t, kProgramColumns - 1>;
// False when the line has not exactly 7 separating commas.
bool FindSeparators(std::string_view line, FieldSeparators& commas);
// The same row as MakeProgramRecord of the line's split fields, made without the split texts.
std::optional<ProgramRecord> ProgramRecordOf(std::string_view line, const FieldSeparators& commas);

// The columns that the search looks at (name, tag, description, frequencies, notes, search-only
// text) in lower case, joined by one NUL each: column c of the join has the length of column c.
inline constexpr std::array<int, 6> kSearchedColumns{kColName, kColTag, kColDescription, kColFrequencies, kColNotes,
                                                     kColSearchText};
std::string FoldedSearchText(const ProgramRecord& record);

} // namespace vx
