#pragma once
// The run list: the programs chosen for the next load, each kept as its name and its run-list
// string ("value=seconds," per frequency entry), built once when the program is added. Entries
// keep no link to the program table, so a database reload leaves them as they are.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "database/NotationConstants.h"
#include "database/ProgramList.h"
#include "database/ProgramTable.h"
#include "shell/ErrorLog.h"

namespace vx {

inline constexpr std::string_view kDefaultSeconds = "180";
inline constexpr std::int32_t kMaxProgramsPerAdd = 100;
inline constexpr std::string_view kTooManyProgramsMessage =
    "100 programs maximum.\r\nPlease select fewer programs and try again.";

struct RunList {
    std::vector<std::string> Names;                 // the rows of Main.List2, in run-list order
    std::vector<std::string> SelectedPrograms{""};  // element 0 stays empty; 1..SelectedCount follow Names
};

// The run-list string of a program from its frequencies column, its tag and its default seconds
// (column 8; "" means "180"). "DNAE" and "MWE" programs get every value enciphered into a "~" token.
std::string RunListString(std::string_view frequencies, std::string_view tag, std::string_view seconds,
                          const NotationConstants& constants, ErrorLog& log);

// Appends an entry and keeps SelectedCount (the application's count of entries) in step.
void AppendRunListEntry(RunList& list, int& SelectedCount, std::string name, std::string runListString);

// Removes entry k + 1 (row k of the run list, counted from 0); false when there is no such row.
bool RemoveRunListEntry(RunList& list, int& SelectedCount, std::int32_t k);

// AddProgramToSelection: the program of list position row (counted from 0) with its run-list
// string; false, and nothing added, when the row is outside the map.
bool AddProgramToSelection(const ProgramTable& programs, const ProgramListMap& map, std::int32_t row,
                           const NotationConstants& constants, RunList& list, int& SelectedCount, ErrorLog& log);

// Empties the run list.
void ClearProgramSelection(RunList& list, int& SelectedCount);

} // namespace vx
