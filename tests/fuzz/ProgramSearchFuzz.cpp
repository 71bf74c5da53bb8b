// The program list search over the table's folded texts lists exactly the programs of which a
// searched column matches the search under the pattern rules, as a plain matcher of their own
// below reads them. The input's first piece is the search, every six pieces after it are the
// searched columns of one program (the last one's missing columns empty); any byte, NUL too, may
// stand in a column or in the search.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/ProgramList.h"
#include "FuzzInput.h"
#include "shell/TextHelpers.h"

using namespace vx;
using namespace vx::fuzz;

namespace {

// One element of a pattern: "*" any run of characters (the empty run too), "?" any one character,
// "#" one digit 0 to 9, "[list]" one character of the list and "[!list]" one not in it, the list
// made of single characters and ranges such as "a-z" (the lower character first); "[]" stands for
// the empty text and "[!]" for any one character. Every other character stands for itself.
struct Element {
    char kind = 'c'; // 'c' the character c, '*', '?', '#', '[' a list
    unsigned char c = 0;
    bool negated = false;
    std::vector<std::pair<unsigned char, unsigned char>> list;
};

// Nothing for a "[" without its "]" or a descending range: such a pattern is not a pattern.
std::optional<std::vector<Element>> Elements(std::string_view pattern) {
    std::vector<Element> elements;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        Element e;
        const char ch = pattern[i];
        if (ch == '*' || ch == '?' || ch == '#') {
            e.kind = ch;
        } else if (ch == '[') {
            const std::size_t close = pattern.find(']', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            std::string_view list = pattern.substr(i + 1, close - i - 1);
            i = close;
            if (list.empty()) continue;
            e.kind = '[';
            if (list[0] == '!') {
                e.negated = true;
                list.remove_prefix(1);
            }
            while (!list.empty()) {
                const auto low = static_cast<unsigned char>(list[0]);
                if (list.size() >= 3 && list[1] == '-') {
                    const auto high = static_cast<unsigned char>(list[2]);
                    if (high < low) return std::nullopt;
                    e.list.emplace_back(low, high);
                    list.remove_prefix(3);
                } else {
                    e.list.emplace_back(low, low);
                    list.remove_prefix(1);
                }
            }
        } else {
            e.c = static_cast<unsigned char>(ch);
        }
        elements.push_back(std::move(e));
    }
    return elements;
}

bool TakesOne(const Element& e, unsigned char c) {
    switch (e.kind) {
    case '?': return true;
    case '#': return c >= '0' && c <= '9';
    case '[': {
        bool in = false;
        for (const auto& [low, high] : e.list) in = in || (c >= low && c <= high);
        return in != e.negated;
    }
    default: return c == e.c;
    }
}

// Elements from i on against the text from j on, to its end; memo holds what is known (-1 unknown).
bool Whole(const std::vector<Element>& e, std::size_t i, std::string_view text, std::size_t j,
           std::vector<signed char>& memo) {
    if (i == e.size()) return j == text.size();
    signed char& known = memo[i * (text.size() + 1) + j];
    if (known >= 0) return known != 0;
    bool match = false;
    if (e[i].kind == '*')
        match = Whole(e, i + 1, text, j, memo) || (j < text.size() && Whole(e, i, text, j + 1, memo));
    else
        match = j < text.size() && TakesOne(e[i], static_cast<unsigned char>(text[j])) && Whole(e, i + 1, text, j + 1, memo);
    known = match ? 1 : 0;
    return match;
}

// The text matches the whole pattern, or holds the pattern as it stands.
bool Matches(std::string_view text, std::string_view pattern) {
    if (text.find(pattern) != std::string_view::npos) return true;
    const auto elements = Elements(pattern);
    if (!elements) return false;
    std::vector<signed char> memo((elements->size() + 1) * (text.size() + 1), -1);
    return Whole(*elements, 0, text, 0, memo);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string_view> pieces = LengthPrefixedPieces(AsText(data, size));
    const std::string search = pieces.empty() ? std::string() : std::string(pieces[0]);
    const std::string pattern = LowerCaseAnsi(search);
    ProgramTable table;
    std::vector<std::int32_t> expected{0};
    for (std::size_t first = 1; first < pieces.size(); first += kSearchedColumns.size()) {
        ProgramRecord program;
        bool match = search.empty();
        for (std::size_t k = 0; k < kSearchedColumns.size(); ++k) {
            std::string& column = program.Column(kSearchedColumns[k]);
            if (first + k < pieces.size()) column = pieces[first + k];
            match = match || Matches(LowerCaseAnsi(column), pattern);
        }
        table.Add(std::move(program));
        if (match) expected.push_back(table.ProgramCount());
    }
    ProgramListMap map;
    FillProgramList(table, search, map, nullptr);
    Check(map.ListRowProgram == expected, "the search lists the programs with a column that matches");
    return 0;
}
