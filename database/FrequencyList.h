#pragma once
// The frequency list: one frequency notation per line, for every frequency entry of the run list,
// rebuilt from the run-list strings by a character scanner, with the entry count and the run-time
// label. The transfer reads the lines and converts each with ConvDbaseFreq.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/ErrorLog.h"
#include "shell/Screen.h"

namespace vx {

inline constexpr std::string_view kEmptyRunTimeLabel = "Frequencies: 0    Run Time 00:00:00";

struct FrequencyList {
    std::vector<std::string> Lines;                         // Main.List7
    std::string RunTimeLabel{kEmptyRunTimeLabel};           // Main.Label1(14)
};

// FillList5List7: rebuilds the lines (a bracketed formula becomes an "M" mass; a "~" or grave-accent
// value that opens an entry is kept whole for ConvDbaseFreq to decipher), EntryCount and the label
// from SelectedPrograms(1..) and the duration box text (seconds per line by its leading number). Gives the window system a turn before
// and after. A run-time error is logged under "FillList5List7"; the programs completed before it
// stay, the label keeps its text.
void FillList5List7(const std::vector<std::string>& SelectedPrograms, std::string_view durationText,
                    FrequencyList& list, int& EntryCount, Screen& screen, ErrorLog& log);

// Text22_LostFocus of the duration box: its text held within 3 .. 65535 and rounded to a multiple of 3.
std::string CheckDurationText(std::string_view text, ErrorLog& log);

} // namespace vx
