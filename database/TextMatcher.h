#pragma once
// The wildcard search of the program list: whether one text matches a pattern, and the pass over
// the folded search texts of a whole table that finds the programs with a matching column.

#include <string_view>
#include <vector>

#include "database/ProgramTable.h"

namespace vx {

// True when the text matches the whole wildcard pattern ("?", "*", "#", "[list]", "[!list]",
// ranges "a-z") or holds the pattern as a plain substring. An invalid pattern only takes the
// substring test.
bool MatchText(std::string_view text, std::string_view pattern);

// Sets marked[p] for every program p (counted from 0) with a searched column, as the table's folded
// texts hold it, that MatchText takes; the others are left as they are. The folded texts must be
// those of the rows (PrepareSearchTexts), and marked as long as the table.
void MarkMatchingPrograms(const ProgramTable& programs, std::string_view pattern, std::vector<char>& marked);

} // namespace vx
