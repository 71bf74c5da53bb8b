#pragma once
// The searchable program list: a fill filters the program table into fixed-width rows and keeps
// the list row map; a click shows one program's details. The window shows what these operations
// give back; the encyclopedia reaches them as a function that appends its entries to the text.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/ProgramTable.h"
#include "shell/TextCodec.h"

namespace vx {

// List row map: ListRowProgram[r] is the program shown in list row r, rows counted from 1 (the list
// box's own position of that row is r - 1); element 0 is unused. Rebuilt by every fill.
struct ProgramListMap {
    std::vector<std::int32_t> ListRowProgram{0};
    std::int32_t ListRowCount = 0;

    // The program of the list position (counted from 0); 0 when the position is outside the map.
    std::int32_t ProgramAt(std::int32_t position) const;
};

// Appends the encyclopedia entries that begin with the term to the text (ShowEncyclopedia(term, false)).
using EncyclopediaLookup = std::function<void(std::string& text, const std::string& term)>;

// Characters of the text area to colour red: start and length, positions counted from 0.
struct TextRange {
    std::size_t start = 0;
    std::size_t length = 0;
    bool operator==(const TextRange&) const = default;
};

// What the window shows after a fill or a click.
struct ProgramListView {
    ProgramListRows Rows;            // the rows of ListBoxW1 (after a fill only)
    std::string Text;                // the text area, line breaks as CR LF
    std::string Term;                // the text to colour in it
    std::string Counter;             // Label1(0); empty: the label keeps its text (a fill of no rows)
};

// Trims the spaces at both ends of the caller's text, then counts the comma-separated fields whose
// first character, in upper case, is one of "0123456789.~MBL".
std::int32_t CountFrequencyFields(std::string& text);

// The tag marks a row with "*".
bool IsMarkedTag(std::string_view tag);

// One program list row: the name's first 40 characters in 41 columns, the field count in 4 more,
// then "*" for a marked tag. A count of 10000 or more shows as "10k+".
std::string ProgramListRow(std::string_view name, std::int32_t fieldCount, std::string_view tag);

// Every occurrence of the term, compared in upper case; occurrences may overlap.
std::vector<TextRange> HighlightMatches(std::string_view text, std::string_view term);

// FillProgramList: lists the programs that match the search text as typed (any of the columns name,
// tag, description, frequencies, notes, search-only text; every program when it is empty), rebuilds
// the map and trims the frequencies column of each listed program.
ProgramListView FillProgramList(ProgramTable& programs, std::string_view search, ProgramListMap& map,
                                const EncyclopediaLookup& encyclopedia);
// The same for the search text as typed into the window: one that holds a character the code page
// lacks lists nothing and looks up no entry, as no program and no entry can hold it (a "?" in its
// place would match any character).
ProgramListView FillProgramList(ProgramTable& programs, const CheckedCp1252& search, ProgramListMap& map,
                                const EncyclopediaLookup& encyclopedia);

// ShowProgramDetails for the clicked list position (counted from 0): name, description and notes with
// "|" as line breaks, the encyclopedia entries of the name, the term to colour and the counter.
// Nothing when the position is outside the map.
std::optional<ProgramListView> ShowProgramDetails(const ProgramTable& programs, const ProgramListMap& map,
                                                  std::int32_t position, std::string_view search,
                                                  const EncyclopediaLookup& encyclopedia);

} // namespace vx
