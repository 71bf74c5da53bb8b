/*
 * Builds the program list shown to the user. It finds which programs to list (all of them, or
 * those MarkMatchingPrograms marks for a lowercased search), records them in a map from list
 * position to 1-based program number, and copies each listed program's row text into the view. Row
 * texts are made on first listing and cached in the table. Making a row counts the program's
 * frequency fields, which also trims its frequencies. ShowProgramDetails uses the same map to turn
 * a position back into a program. It must be used only with the map filled from the same table.
 */
#include "database/ProgramList.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

#include "database/TextMatcher.h"
#include "shell/TextHelpers.h"

namespace vx {
namespace {

// Letters are matched after uppercasing, so "m", "b" and "l" also start a field.
constexpr std::string_view kFieldStarts = "0123456789.~MBL";
constexpr std::array<std::string_view, 5> kMarkedTags{"CAFL", "RRM", "RRMD", "PROV", "XTRA"};

bool IsFieldStart(char c) {
    // Built once, on the first call: 256 entries, one for each byte value.
    static const std::array<bool, 256> starts = [] {
        std::array<bool, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[static_cast<std::size_t>(b)] = kFieldStarts.find(UpperAnsiChar(static_cast<char>(b))) != std::string_view::npos;
        return t;
    }();
    return starts[static_cast<unsigned char>(c)];
}

// The field count of a listed program. Listing a program trims its frequencies, the one change of
// a column after the read; it happens the first time only, and makes the folded text again.
std::int32_t ListedFieldCount(ProgramTable& programs, std::size_t index) {
    ProgramRecord& program = programs.Rows[index];
    // A negative FieldCount means the program has not been counted yet.
    if (program.FieldCount >= 0) return program.FieldCount;
    std::string& frequencies = program.Column(kColFrequencies);
    const std::size_t before = frequencies.size();
    program.FieldCount = CountFrequencyFields(frequencies);
    // The folded text is replaced only when the folded list runs parallel to the rows; a list not
    // yet built is left alone.
    if (frequencies.size() != before && programs.FoldedTexts.size() == programs.Rows.size())
        programs.FoldedTexts.Replace(index, FoldedSearchText(program));
    return program.FieldCount;
}

} // namespace

// Positions start at 0; ListRowProgram is indexed from 1, so position 0 reads slot 1. A position
// outside the list gives 0.
std::int32_t ProgramListMap::ProgramAt(std::int32_t position) const {
    if (position < 0 || position >= ListRowCount) return 0;
    return ListRowProgram.at(static_cast<std::size_t>(position) + 1);
}

std::int32_t CountFrequencyFields(std::string& text) {
    if (const std::string_view trimmed = TrimSpaces(text); trimmed.size() != text.size()) text = std::string(trimmed);
    if (text.empty()) return 0;
    std::int32_t count = IsFieldStart(text[0]) ? 1 : 0;
    const char* const last = text.data() + text.size() - 1; // a comma there has no field after it
    // The search stops before the last character. For example, "100,~x,abc," counts "1" and "~"
    // but not "a", and its final comma adds nothing: the result is 2.
    for (const char* comma = text.data(); (comma = static_cast<const char*>(std::memchr(comma, ',', last - comma)));)
        count += IsFieldStart(*++comma) ? 1 : 0;
    return count;
}

bool IsMarkedTag(std::string_view tag) {
    // The five tags must match exactly, while "DNA" or "MW" may appear anywhere; all comparisons
    // are case-sensitive.
    return std::find(kMarkedTags.begin(), kMarkedTags.end(), tag) != kMarkedTags.end() ||
           tag.find("DNA") != std::string_view::npos || tag.find("MW") != std::string_view::npos;
}

std::string ProgramListRow(std::string_view name, std::int32_t fieldCount, std::string_view tag) {
    ProgramListRows rows;
    // Going through ProgramListRows gives the single row the same layout as the table's own rows.
    rows.Append(name, fieldCount, tag);
    return std::string(rows[0]);
}

std::vector<TextRange> HighlightMatches(std::string_view text, std::string_view term) {
    std::vector<TextRange> ranges;
    if (text.empty() || term.empty()) return ranges;
    const std::string upperText = UpperCaseAnsi(text);
    const std::string upperTerm = UpperCaseAnsi(term);
    // The search resumes one character after each match, so overlapping matches are all found:
    // "aa" in "AAA" gives ranges at 0 and 1.
    for (std::size_t k = upperText.find(upperTerm); k != std::string::npos; k = upperText.find(upperTerm, k + 1))
        ranges.push_back({k, upperTerm.size()});
    return ranges;
}

ProgramListView FillProgramList(ProgramTable& programs, std::string_view search, ProgramListMap& map,
                                const EncyclopediaLookup& encyclopedia) {
    map = ProgramListMap{};
    ProgramListView view;
    const std::size_t count = programs.Rows.size();
    std::vector<std::int32_t>& listed = map.ListRowProgram;
    if (search.empty()) {
        listed.resize(count + 1);
        std::iota(listed.begin() + 1, listed.end(), 1);
    } else {
        programs.PrepareSearchTexts();
        const std::string pattern = LowerCaseAnsi(search);
        std::vector<char> marked(count);
        MarkMatchingPrograms(programs, pattern, marked);
        for (std::size_t p = 0; p < count; ++p)
            if (marked[p]) listed.push_back(static_cast<std::int32_t>(p) + 1);
    }
    // Counts the entries after slot 0, which holds no program.
    map.ListRowCount = static_cast<std::int32_t>(listed.size()) - 1;
    programs.PrepareListRows();
    view.Rows.reserve(listed.size() - 1);
    for (std::size_t r = 1; r < listed.size(); ++r) {
        const std::size_t p = static_cast<std::size_t>(listed[r]) - 1;
        // A row already made is reused as it is, so ListedFieldCount runs at most once per
        // program.
        if (!programs.ListRows.Made(p)) {
            const std::int32_t fields = ListedFieldCount(programs, p);
            programs.ListRows.Make(p, programs.Rows[p].Name(), fields, programs.Rows[p].Tag());
        }
        view.Rows.AppendCopy(programs.ListRows, p);
    }
    // With no rows the counter keeps its default text; otherwise it starts at "0 / n".
    if (map.ListRowCount > 0) view.Counter = "0 / " + std::to_string(map.ListRowCount);
    if (encyclopedia) encyclopedia(view.Text, std::string(search));
    view.Term = search;
    return view;
}

ProgramListView FillProgramList(ProgramTable& programs, const CheckedCp1252& search, ProgramListMap& map,
                                const EncyclopediaLookup& encyclopedia) {
    // A search that cannot be mapped to CP1252 clears the map and gives an empty view, without
    // searching.
    if (!search.Unmappable) return FillProgramList(programs, search.Text, map, encyclopedia);
    map = ProgramListMap{};
    return {};
}

std::optional<ProgramListView> ShowProgramDetails(const ProgramTable& programs, const ProgramListMap& map,
                                                  std::int32_t position, std::string_view search,
                                                  const EncyclopediaLookup& encyclopedia) {
    const std::int32_t i = map.ProgramAt(position);
    // A table rebuilt without a refill would leave the map pointing past its end.
    if (i < 1 || i > programs.ProgramCount()) return std::nullopt;
    const ProgramRecord& program = programs.Program(i);
    std::string details = program.Name() + "\r\n" + program.Description();
    if (!program.Notes().empty()) details += "\r\n" + program.Notes();
    ProgramListView view;
    view.Text = ReplaceText(details, "|", "\r\n", false);
    if (!program.Name().empty()) {
        if (encyclopedia) encyclopedia(view.Text, program.Name());
        view.Term = search.empty() ? program.Name() : std::string(search);
    }
    // The counter shows positions from 1, while the map's count is unchanged.
    view.Counter = std::to_string(position + 1) + " / " + std::to_string(map.ListRowCount);
    return view;
}

} // namespace vx
