/*
 * Tests the program list: counting frequency fields, laying out a list row, marking search
 * matches, filling the list from a ProgramTable for a search, and showing the details of a clicked
 * row. FillProgramList writes the listed program numbers into a ProgramListMap that
 * ShowProgramDetails reads afterward, so details rest on an earlier fill; both take a callback
 * that receives the text and the term to look up. Two randomized tests compare FillProgramList,
 * which searches the table's folded texts, with FillColumnByColumn, which lower-cases and matches
 * each searched column, over equal copies of generated tables.
 */
#include "database/ProgramList.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "database/TextMatcher.h"
#include "shell/TextHelpers.h"

namespace vx {
namespace {

TEST(CountFrequencyFields, CountsFieldsThatStartAFrequency) {
    struct Case {
        const char* text;
        std::int32_t count;
        const char* trimmed;
    };
    // A field counts when it starts the text or directly follows a comma and begins with a digit,
    // a point, ~ or B, L or M in either case; the five fields of the first case count 4 because
    // "(a)" does not count, and empty fields, a blank after the comma, or fields starting with T,
    // -, `, [, { or x count none.
    const Case cases[] = {
        {"1000,2000,(a),L650,m180", 4, "1000,2000,(a),L650,m180"},
        {"1000,", 1, "1000,"},
        {"   ", 0, ""},
        {"", 0, ""},
        {"1000, 2000", 1, "1000, 2000"},   // a field after ", " does not count
        {"  .5,~12,B3,b4,l5,M6  ", 6, ".5,~12,B3,b4,l5,M6"},
        {"T+100,-5,`1234,[C6],{a},,x", 0, "T+100,-5,`1234,[C6],{a},,x"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(CountFrequencyFields(text), c.count) << c.text;
        // The text is trimmed of blanks at its ends in place; inner blanks stay.
        EXPECT_EQ(text, c.trimmed) << c.text;
    }
}

TEST(ProgramListRow, FixedColumns) {
    const std::string name45 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopq";
    struct Case {
        std::string name;
        std::int32_t count;
        const char* tag;
        std::string row;
    };
    // The name column is 41 wide, the name cut to 40 characters plus a blank; then the count
    // left-aligned in four columns, and a * for the tags CAFL, RRM, RRMD, PROV, XTRA and MWE or
    // any tag holding upper-case DNA, while lower case or a longer tag such as CAFLX gets none.
    const std::string pad41 = name45.substr(0, 40) + " ";
    const Case cases[] = {
        {name45, 7, "", pad41 + "7   "},
        {name45, 1234, "", pad41 + "1234"},
        {name45, 9999, "", pad41 + "9999"},
        {name45, 10000, "", pad41 + "10k+"}, // the first count that four columns cannot hold
        {name45, 12345, "", pad41 + "10k+"},
        {"Cold", 3, "CAFL", "Cold" + std::string(37, ' ') + "3   *"},
        {"Cold", 3, "RRM", "Cold" + std::string(37, ' ') + "3   *"},
        {"Cold", 3, "RRMD", "Cold" + std::string(37, ' ') + "3   *"},
        {"Cold", 3, "PROV", "Cold" + std::string(37, ' ') + "3   *"},
        {"Cold", 3, "XTRA", "Cold" + std::string(37, ' ') + "3   *"},
        {"Cold", 3, "DNAE", "Cold" + std::string(37, ' ') + "3   *"},
        {"Cold", 3, "MWE", "Cold" + std::string(37, ' ') + "3   *"},
        {"Cold", 3, "xDNAy", "Cold" + std::string(37, ' ') + "3   *"},
        {"Cold", 3, "dna", "Cold" + std::string(37, ' ') + "3   "},
        {"Cold", 3, "cafl", "Cold" + std::string(37, ' ') + "3   "},
        {"Cold", 3, "CAFLX", "Cold" + std::string(37, ' ') + "3   "},
        {"", 0, "CUST", std::string(41, ' ') + "0   "},
    };
    for (const Case& c : cases) EXPECT_EQ(ProgramListRow(c.name, c.count, c.tag), c.row) << c.name << " " << c.tag;
}

TEST(HighlightMatches, EveryOccurrenceInAnyCase) {
    using R = std::vector<TextRange>;
    // Ranges are a start and a length; matches may overlap, as "aa" twice in "aaa" shows.
    EXPECT_EQ(HighlightMatches("aaa", "aa"), (R{{0, 2}, {1, 2}}));
    EXPECT_EQ(HighlightMatches("Cold cold\r\nCOLD", "cOLD"), (R{{0, 4}, {5, 4}, {11, 4}}));
    // Case is folded for high Windows-1252 bytes too, so \xE9 and \xC9 match.
    EXPECT_EQ(HighlightMatches("caf\xE9 CAF\xC9", "caf\xC9"), (R{{0, 4}, {5, 4}}));
    EXPECT_EQ(HighlightMatches("c*d cold", "c*d"), (R{{0, 3}})); // no wildcards here
    EXPECT_EQ(HighlightMatches("abc", ""), R{});
    EXPECT_EQ(HighlightMatches("", "a"), R{});
}

// Fills the record's columns in order from the strings given; columns not given keep their
// defaults.
ProgramRecord Program(std::vector<std::string> columns) {
    ProgramRecord r;
    for (std::size_t i = 0; i < columns.size(); ++i) r.Columns[i] = columns[i];
    return r;
}

class FillTest : public testing::Test {
protected:
    // Each program holds "cold" in one column in some case: name, description, notes, search text,
    // tag and frequencies; "Only minutes" holds it only in columns that are never searched, and "
    // 1,2,3 " has blanks for the fill to trim.
    FillTest() {
        table.Add(Program({"Common Cold", "CUST", "", "", " 1,2,3 "}));
        table.Add(Program({"Flu", "XTRA", "", "Cold|season", "100"}));
        table.Add(Program({"Only minutes", "", "COLD", "", "100", "", "", "cold"}));
        table.Add(Program({"Notes", "", "", "", "L650", "a cOld note"}));
        table.Add(Program({"Hidden", "", "", "", "200", "", "coldsearch"}));
        table.Add(Program({"Tagged", "COLDS", "", "", "300"}));
        table.Add(Program({"Freq", "", "", "", "100,cold"}));
    }
    ProgramListView Fill(std::string_view search) {
        // Records each term passed to the lookup and appends it in brackets, so the view's Text
        // shows what was looked up.
        return FillProgramList(table, search, map, [this](std::string& text, const std::string& term) {
            lookups.push_back(term);
            text += "[" + term + "]";
        });
    }

    ProgramTable table;
    ProgramListMap map;
    std::vector<std::string> lookups;
};

// A search with a character that the code page lacks finds nothing, not what its "?" would match;
// a checked search without one fills as the text does.
TEST_F(FillTest, ASearchWithACharacterTheCodePageLacksListsNothing) {
    // A fill first leaves a full map, so the checks below show that the search with the lacking
    // character empties it.
    Fill("");
    // U+4E2D has no Windows-1252 byte, so the checked conversion makes this search find nothing.
    const ProgramListView none = FillProgramList(table, Utf8ToCp1252Checked("c\u4E2Dld"), map,
                                                 [this](std::string&, const std::string& term) { lookups.push_back(term); });
    EXPECT_EQ(none.Rows.size(), 0u);
    EXPECT_EQ(map.ListRowCount, 0);
    // Entry 0 is the 0 every map here begins with; listed program numbers follow from index 1.
    EXPECT_EQ(map.ListRowProgram, std::vector<std::int32_t>{0});
    EXPECT_TRUE(none.Text.empty() && none.Counter.empty());
    // One lookup in all, from the first fill: the search that found nothing did not call its
    // callback.
    EXPECT_EQ(lookups, std::vector<std::string>{""});

    const std::size_t rows = Fill("cold").Rows.size();
    ASSERT_GT(rows, 0u);
    // Plain ASCII passes the checked conversion unchanged and lists the same rows; a null lookup
    // is accepted.
    EXPECT_EQ(FillProgramList(table, Utf8ToCp1252Checked("cold"), map, nullptr).Rows.size(), rows);
    EXPECT_EQ(map.ListRowCount, static_cast<std::int32_t>(rows));
}

TEST_F(FillTest, EmptySearchListsEveryProgram) {
    const ProgramListView view = Fill("");
    ASSERT_EQ(view.Rows.size(), 7u);
    EXPECT_EQ(map.ListRowCount, 7);
    // Eight entries for seven programs: the leading 0, then programs 1 to 7 in table order.
    EXPECT_EQ(map.ListRowProgram, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(view.Counter, "0 / 7");
    // " 1,2,3 " counts three fields after trimming; Flu below gets a * for its XTRA tag.
    EXPECT_EQ(view.Rows[0], "Common Cold" + std::string(30, ' ') + "3   ");
    EXPECT_EQ(view.Rows[1], "Flu" + std::string(38, ' ') + "1   *");
    EXPECT_EQ(table.Program(1).Frequencies(), "1,2,3"); // counting trims the column
    EXPECT_EQ(lookups, std::vector<std::string>{""});
}

TEST_F(FillTest, SearchFindsTheSearchedColumnsInAnyCase) {
    const ProgramListView view = Fill("COLD");
    // Not "Only minutes": columns 3 and 8 are never searched.
    EXPECT_EQ(map.ListRowProgram, (std::vector<std::int32_t>{0, 1, 2, 4, 5, 6, 7}));
    // Six rows for the entries after the leading 0; the lookup below is called once with the
    // search as typed, kept in Term.
    EXPECT_EQ(view.Rows.size(), 6u);
    EXPECT_EQ(view.Counter, "0 / 6");
    EXPECT_EQ(view.Text, "[COLD]");
    EXPECT_EQ(view.Term, "COLD");
    EXPECT_EQ(table.Program(3).Frequencies(), "100"); // only listed programs are counted
}

TEST_F(FillTest, WildcardSearchAndNoMatch) {
    Fill("c*d");
    // A wildcard pattern must match a whole column: of the columns holding cold, only the name
    // "Common Cold", lower-cased, starts with c and ends with d.
    EXPECT_EQ(map.ListRowProgram, (std::vector<std::int32_t>{0, 1}));  // "common cold"
    const ProgramListView none = Fill("zzz");
    EXPECT_TRUE(none.Rows.empty());
    EXPECT_EQ(map.ListRowCount, 0);
    EXPECT_EQ(map.ListRowProgram, std::vector<std::int32_t>{0});
    EXPECT_EQ(none.Counter, ""); // the counter keeps its text
}

TEST_F(FillTest, DetailsOfTheClickedRow) {
    Fill("");
    // Row 1 of the list is Flu; the callback gets the program name as its term and appends it
    // after a |.
    const auto flu = ShowProgramDetails(table, map, 1, "", [this](std::string& text, const std::string& term) {
        lookups.push_back(term);
        text += "|" + term;
    });
    ASSERT_TRUE(flu);
    // The description's | became a line break; the callback's append follows.
    EXPECT_EQ(flu->Text, "Flu\r\nCold\r\nseason|Flu"); // "|" of the program, not of the encyclopedia
    EXPECT_EQ(flu->Term, "Flu");
    // The counter shows the clicked row plus one over the rows listed; row 3 below shows "4 / 7".
    EXPECT_EQ(flu->Counter, "2 / 7");
    EXPECT_EQ(lookups.back(), "Flu");

    // With no lookup, the term passed in becomes Term; name, description and notes are joined by
    // CRLF, the empty description leaving an empty line.
    const auto notes = ShowProgramDetails(table, map, 3, "cold", nullptr);
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->Text, "Notes\r\n\r\na cOld note");
    EXPECT_EQ(notes->Term, "cold");
    EXPECT_EQ(notes->Counter, "4 / 7");

    // Rows before the first or past the last listed give no details.
    for (std::int32_t outside : {-1, 7}) EXPECT_FALSE(ShowProgramDetails(table, map, outside, "", nullptr));
    table.Clear(); // a table rebuilt without a refill
    // The map still lists row 0, but its program is gone, so no details.
    EXPECT_FALSE(ShowProgramDetails(table, map, 0, "", nullptr));
}

TEST(ShowProgramDetails, NamelessProgramColoursNothing) {
    ProgramTable table;
    table.Add(Program({"", "", "", "desc", "1"}));
    ProgramListMap map;
    // The map is set by hand as a fill would set it for one listed program.
    map.ListRowProgram = {0, 1};
    map.ListRowCount = 1;
    bool looked = false;
    // An empty name gives Text starting with an empty line and an empty Term, although "x" was
    // passed, and the lookup is never called.
    const auto view = ShowProgramDetails(table, map, 0, "x", [&](std::string&, const std::string&) { looked = true; });
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Text, "\r\ndesc");
    EXPECT_EQ(view->Term, "");
    EXPECT_FALSE(looked);
}

// The fill as it was before the folded texts: every searched column lower-cased and matched on
// its own, program after program; counting trims the frequencies of each listed program.
std::pair<std::vector<std::int32_t>, std::vector<std::string>> FillColumnByColumn(ProgramTable& table,
                                                                                  const std::string& search) {
    // Entry 0 is 0, as in the map a fill writes.
    std::vector<std::int32_t> listed{0};
    std::vector<std::string> rows;
    for (std::int32_t i = 1; i <= table.ProgramCount(); ++i) {
        ProgramRecord& program = table.Rows[static_cast<std::size_t>(i) - 1];
        // An empty search lists every program; otherwise one matching column of the six searched
        // is enough, both sides lower-cased.
        bool match = search.empty();
        for (int c : {kColName, kColTag, kColDescription, kColFrequencies, kColNotes, kColSearchText})
            match = match || MatchText(LowerCaseAnsi(program.Column(c)), LowerCaseAnsi(search));
        if (!match) continue;
        // The frequencies of a listed program are trimmed in place before they are counted, as a
        // fill trims them, so later searches see the trimmed text.
        std::string& frequencies = program.Column(kColFrequencies);
        frequencies = std::string(TrimSpaces(frequencies));
        listed.push_back(i);
        rows.push_back(ProgramListRow(program.Name(), CountFrequencyFields(frequencies), program.Tag()));
    }
    return {listed, rows};
}

std::vector<std::string> RowTexts(const ProgramListRows& rows) {
    std::vector<std::string> texts;
    // Copies each row into a string so the rows compare with FillColumnByColumn's.
    for (std::size_t r = 0; r < rows.size(); ++r) texts.emplace_back(rows[r]);
    return texts;
}

// Searches over a generated table list the programs and rows that the column-by-column search
// listed, one fill after another on the same table (each trims what it lists), for words, cases
// of Windows-1252 letters, wildcard patterns, invalid patterns, texts with blanks at the ends and
// NULs;
// then again after programs are added, on an empty table and after a reload. Half the programs are
// read from database lines as a load reads them, the rest made as tests and edits make them.
TEST(FillProgramList, ListsWhatTheColumnByColumnSearchListed) {
    // Single-character pieces: letters, digits, blanks, commas, pattern characters, high bytes and
    // NUL.
    const std::vector<std::string> pieces{"a", "B", "c", "d", "1", "2", " ", ",", "*", "?", "#", "[", "]", "-",
                                          "\xC0", "\xE0", "\x8A", "\x9A", "\x9F", "\xFF", "\xD7", "\xF7", "\xB5", "\xDF",
                                          std::string(1, '\0')};
    // A fixed seed makes the tables and searches the same on every run.
    std::mt19937 random(11);
    // The length is drawn below most, so a text holds 0 to most - 1 pieces.
    const auto text = [&](std::size_t most) {
        std::string t;
        for (std::size_t length = random() % most; t.size() < length;) t += pieces[random() % pieces.size()];
        return t;
    };
    // Every fifth program is tagged DNA; frequencies end in 1, with a leading blank on every third
    // and two trailing blanks on every fourth, so fills have blanks to trim.
    const auto generate = [&](ProgramTable& table, int programs) {
        for (int n = 0; n < programs; ++n) {
            ProgramRecord r;
            for (std::string& column : r.Columns) column = text(12);
            r.Column(kColTag) = n % 5 == 0 ? "DNA" : text(5);
            r.Column(kColFrequencies) = (n % 3 == 0 ? " " : "") + text(10) + "1" + (n % 4 == 0 ? "  " : "");
            // Even-numbered programs are written as a line of quoted, comma-joined columns and
            // read back through FindSeparators and ProgramRecordOf.
            if (n % 2 == 0) {
                std::string line;
                for (const std::string& column : r.Columns) line += (line.empty() ? "\"" : ",\"") + column + "\"";
                FieldSeparators commas;
                ASSERT_TRUE(FindSeparators(line, commas)) << line;
                r = *ProgramRecordOf(line, commas);
            }
            table.Add(std::move(r));
        }
    };
    // Fixed searches: single high bytes, unclosed and reversed bracket ranges, blanks at the ends,
    // a quote and NULs.
    std::vector<std::string> searches{"", "a", "\xC0", "\xE0", "\x8A", "\x9A", "\x9F", "\xFF", "\xD7", "\xF7", "A\xC0",
                                      "*a*", "a*", "*1", "?", "#", "[a-c]*", "[!a]*", "*[\xE0-\xFF]", "[", "[b-a]",
                                      "a[", "*", "**", "a?b", " 1", "1 ", "1  ", ",", "[]a", "*#-#*", "\xB5", "\xDF", "'",
                                      std::string("a\0", 2), std::string("\0\0", 2), std::string("*\0*", 3)};
    for (int n = 0; n < 200; ++n) searches.push_back(text(4));
    for (const char* search : {"*a*1*", "*?*", "*??*", "*[!a]*", "*#*", "*a?*b*", "*[a-c]1*", "*[!a-z]?*", "*\xE0*#*",
                               "*?b*", "*b[!1]*", "*[\xC0-\xFF]*", "*a*a*a*", "*[a-c1-2 ]*c*", "*a*?a*", "*b*?b*", "*1*?1*", "*ab*b*", "*a1*1*", "*a?*?1*", "*a*ab*b*", "*1*a1*1*", "*b*b?*?1*", "a*1", "a*", "*1", "a*b*1", "?*1", "#", "[a-c]",
                               "a?", "?1", "a*?", "?*?", "a*a", "1*1", "*a*1", "a*1*", "ab*?b*1"})
        searches.push_back(search);
    // Patterns with stars at both ends and one between.
    for (int n = 0; n < 200; ++n) searches.push_back("*" + text(3) + "*" + text(3) + "*");
    // Patterns fixed at the start, every other one ending in a further star and text.
    for (int n = 0; n < 200; ++n) searches.push_back(text(3) + "*" + text(3) + (n % 2 ? "" : "*" + text(2)));

    ProgramTable table;
    generate(table, 600);
    // before is searched column by column; its trims and table's must stay equal after every
    // search.
    ProgramTable before = table;
    ProgramListMap map;
    // The map, the rows and every column must agree after each search, so a trim made by one fill
    // carries into the next comparison.
    const auto fillEach = [&](const char* phase) {
        for (const std::string& search : searches) {
            const auto [listed, rows] = FillColumnByColumn(before, search);
            const ProgramListView view = FillProgramList(table, search, map, nullptr);
            ASSERT_EQ(map.ListRowProgram, listed) << phase << ", search: " << search;
            ASSERT_EQ(RowTexts(view.Rows), rows) << phase << ", search: " << search;
            ASSERT_EQ(table.ProgramCount(), before.ProgramCount());
            for (int i = 1; i <= table.ProgramCount(); ++i)
                ASSERT_EQ(table.Program(i).Columns, before.Program(i).Columns) << phase << ", search: " << search;
        }
    };
    fillEach("generated");
    // Saving and restoring the generator gives both tables the same added programs.
    std::mt19937 again = random;
    generate(table, 100);
    random = again;
    generate(before, 100);
    fillEach("programs added");
    // On the empty tables both sides must list nothing.
    table.Clear();
    before.Clear();
    fillEach("empty");
    again = random;
    generate(table, 600);
    random = again;
    generate(before, 600);
    fillEach("reloaded");
}

// A table whose folded texts fill several blocks of the search: hits at the ends of blocks and in
// programs that begin a block map to their programs as everywhere else.
TEST(FillProgramList, ListsWhatTheColumnByColumnSearchListedOverLargeTexts) {
    std::mt19937 random(5);
    const std::string letters = "abcz1 *";
    ProgramTable table;
    for (int n = 0; n < 700; ++n) {
        ProgramRecord r;
        // Notes of 1000 to 3999 characters make the folded texts span several blocks, which the
        // assertion below checks.
        for (std::string& column : r.Columns) column = std::string(1, letters[random() % letters.size()]);
        // The leading blank makes the first fill trim every program it lists.
        r.Column(kColFrequencies) = " 1,2";
        for (std::size_t length = 1000 + random() % 3000; r.Column(kColNotes).size() < length;)
            r.Column(kColNotes) += letters[random() % letters.size()];
        table.Add(std::move(r));
    }
    ASSERT_GT(table.FoldedTexts.Blocks().size(), 1u);
    ProgramTable before = table;
    ProgramListMap map;
    for (const std::string search : {"", "zz1z", "a", "c*zz", "*zzzz*", "b?zza", "*1 ,2*", "1 2", "*zzzzz*1*",
                                     "*a?z*#*", "*[b-c]zzz*1*"}) {
        const auto [listed, rows] = FillColumnByColumn(before, search);
        const ProgramListView view = FillProgramList(table, search, map, nullptr);
        ASSERT_EQ(map.ListRowProgram, listed) << "search: " << search;
        ASSERT_EQ(RowTexts(view.Rows), rows) << "search: " << search;
    }
}

} // namespace
} // namespace vx
