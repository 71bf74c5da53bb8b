/*
 * Builds run-list strings from a program's frequencies column and keeps RunList's two vectors and
 * the caller's SelectedCount in step. AppendRunListEntry, RemoveRunListEntry and
 * ClearProgramSelection each end by setting SelectedCount to the number of names, so Names[k]
 * pairs with SelectedPrograms[k + 1].
 */
#include "database/RunList.h"

#include "cipher/FreqDigits.h"
#include "database/FrequencyNotation.h"
#include "shell/TextHelpers.h"

namespace vx {
namespace {

void Resynchronise(const RunList& list, int& SelectedCount) { SelectedCount = static_cast<int>(list.Names.size()); }

} // namespace

std::string RunListString(std::string_view frequencies, std::string_view tag, std::string_view seconds,
                          const NotationConstants& constants, ErrorLog& log) {
    // An empty seconds column falls back to "180" for every entry that has no "=" of its own.
    const std::string defaultSeconds(seconds.empty() ? kDefaultSeconds : seconds);
    const bool encipher = tag == "DNAE" || tag == "MWE";
    std::string out, token, secondsPart;
    bool secondsFlag = false, amino = false, aminoInverted = false, nucleobase = false, nucleobaseInverted = false;
    // An entry ends at a comma, at any parenthesis or brace, or at the last character; after "=",
    // characters go to the seconds part.
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        const char c = frequencies[i];
        bool endsEntry = c == ',';
        // Parentheses and braces hold one letter per entry, converted to its Hz value here.
        if (c == '(') amino = true, aminoInverted = false, endsEntry = true;
        else if (c == ')') amino = false, endsEntry = true;
        else if (c == '{') nucleobase = true, nucleobaseInverted = false, endsEntry = true;
        else if (c == '}') nucleobase = false, endsEntry = true;
        else if (c == '=') secondsFlag = true;
        // Inside a group, the inversion lasts until the group closes, because only the opening
        // character resets it.
        if (c == '-' && amino) aminoInverted = true;
        if (c == '-' && nucleobase) nucleobaseInverted = true;
        if (c != '=' && !endsEntry) {
            if (secondsFlag) {
                secondsPart += c;
            } else if (!amino && !nucleobase) {
                token += c;
            } else {
                const std::string_view letter(&frequencies[i], 1);
                const double v = amino ? AminoAcidFreq(letter, aminoInverted, constants)
                                       : NucleobaseFreq(letter, nucleobaseInverted, constants);
                // A value that is not positive leaves the token empty, so no entry is written for
                // that character.
                if (v > 0) token = DblStr(v, log);
                endsEntry = true;
            }
        }
        // For "100,200=60" with empty seconds, the comma closes "100=180,", and the last character
        // closes "200=60,", giving "100=180,200=60,".
        if (endsEntry || i + 1 == frequencies.size()) {
            if (secondsPart.empty()) secondsPart = defaultSeconds;
            // An empty token writes nothing, so ",," or an empty group adds no entry.
            if (!token.empty()) out += (encipher ? FreqEncryptText(token) : token) + "=" + secondsPart + ",";
            token.clear();
            secondsPart.clear();
            // Resetting the flag makes the next entry start in frequency mode.
            secondsFlag = false;
        }
    }
    return out;
}

void AppendRunListEntry(RunList& list, int& SelectedCount, std::string name, std::string runListString) {
    list.Names.push_back(std::move(name));
    list.SelectedPrograms.push_back(std::move(runListString));
    Resynchronise(list, SelectedCount);
}

bool AddProgramToSelection(const ProgramTable& programs, const ProgramListMap& map, std::int32_t row,
                           const NotationConstants& constants, RunList& list, int& SelectedCount, ErrorLog& log) {
    const std::int32_t p = map.ProgramAt(row);
    // ProgramAt returns 0 outside the map. A map from an earlier fill can also name a program past
    // a reloaded table, and both cases are rejected before Program's at() could throw.
    if (p < 1 || p > programs.ProgramCount()) return false;
    const ProgramRecord& program = programs.Program(p);
    AppendRunListEntry(list, SelectedCount, program.Name(),
                       RunListString(program.Frequencies(), program.Tag(), program.Seconds(), constants, log));
    return true;
}

bool RemoveRunListEntry(RunList& list, int& SelectedCount, std::int32_t k) {
    if (k < 0 || static_cast<std::size_t>(k) >= list.Names.size()) return false;
    list.Names.erase(list.Names.begin() + k);
    // Element 0 of SelectedPrograms is unused, so row k's string is at k + 1.
    list.SelectedPrograms.erase(list.SelectedPrograms.begin() + k + 1);
    Resynchronise(list, SelectedCount);
    return true;
}

void ClearProgramSelection(RunList& list, int& SelectedCount) {
    // The fresh RunList restores the empty element 0 of SelectedPrograms.
    list = RunList{};
    Resynchronise(list, SelectedCount);
}

} // namespace vx
