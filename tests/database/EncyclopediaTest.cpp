/*
 * Checks how enciphered entries are loaded into an EncyclopediaTable and how ShowEncyclopedia
 * writes matching entries into a text. The fixture writes bytes into a temporary folder, runs
 * LoadEncyclopedia with the test crypt, and reads back EncyclopediaLines. The failure tests check
 * what the loader leaves in the table, the Splash status window and the error log that
 * TempErrorLog collects. The screen's onDoEvents hook runs at the loader's window turns, so a test
 * can act in the middle of a load, for example by setting an Exit reply or swapping the file's
 * descriptor.
 */
#include "database/Encyclopedia.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "support/EncipheredLines.h"
#include "support/OrdinaryUser.h"
#include "support/TempErrorLog.h"

namespace vx {
namespace {

using test::EncipheredFile;

class EncyclopediaTest : public ::testing::Test {
protected:
    // The file: a title line that is never deciphered, then one enciphered line per entry.
    void Load(const std::string& bytes) {
        // Keeps the written path so that a later check can compare it with the path named in the
        // log.
        path = env.dir.Write("Encyclopedia.kfd", bytes);
        LoadEncyclopedia(table, path, env.screen, env.log, test::BuildCrypt());
    }
    // The entries are appended directly after the title's line end, with EncipheredFile supplying
    // each entry's own line end.
    void LoadEntries(const std::vector<std::string>& entries) { Load("not a cipher line\r\n" + EncipheredFile(entries)); }

    // text is taken by value and used as the starting content, so a test can see how entries are
    // added after existing text; the fixture's table is not changed.
    std::string Show(std::string_view term, bool containsMode = false, std::string text = "") const {
        ShowEncyclopedia(table, term, containsMode, text);
        return text;
    }

    // A file that is there and cannot be read costs the encyclopedia and nothing else: the load
    // returns, the status window goes, and the log line names the file and the reason.
    void ExpectCostsOnlyTheEncyclopedia(const std::string& reason) {
        // A placeholder entry shows that a failing load still empties the table, unlike a missing
        // file, which leaves it as it was.
        table.EncyclopediaLines = {"Dropped"};
        LoadEncyclopedia(table, path, env.screen, env.log, test::BuildCrypt());
        EXPECT_EQ(table.EncyclopediaCount(), 0);
        // The window must have been shown at some point, then hidden again once the load gives up.
        EXPECT_TRUE(env.screen.shown.contains(StatusWindow::Splash));
        EXPECT_FALSE(env.screen.shown[StatusWindow::Splash]);
        const auto lines = env.Lines();
        ASSERT_EQ(lines.size(), 1u);
        // rfind at position 0 tests for a prefix, so only the start of the log line is fixed and
        // whatever follows the two spaces is not checked.
        EXPECT_EQ(lines[0].rfind("Error in " + path + "  LineFile, " + reason + "  ", 0), 0u) << lines[0];
    }

    test::TempErrorLog env;
    EncyclopediaTable table;
    std::string path;
};

TEST_F(EncyclopediaTest, DropsTheFirstLineAndKeepsEveryFurtherLineAsAnEntry) {
    struct Case {
        std::string bytes;
        std::vector<std::string> entries;
    } cases[] = {
        {"", {}},
        {"title only", {}},
        {"title\r\n", {}},
        {"title\r\n\r\n", {""}},
        {"title\r\n" + EncipheredFile({"Alpha|text", "", "Beta"}), {"Alpha|text", "", "Beta"}},
    };
    // Each case loads into the same table, so its expected entries also show that a load replaces
    // the table instead of appending to it.
    for (const Case& c : cases) {
        Load(c.bytes);
        EXPECT_EQ(table.EncyclopediaLines, c.entries) << c.bytes;
    }
    EXPECT_FALSE(env.screen.shown[StatusWindow::Splash]);
    // The status window's first row held the loading message even though the window is hidden
    // again by the end.
    EXPECT_EQ((env.screen.statusLines[{StatusWindow::Splash, 0}]), "Loading Encyclopedia");
}

// A missing file is not an error: the table keeps its entry, nothing is written to the status
// window and no window turn happens.
TEST_F(EncyclopediaTest, AMissingFileLeavesTheTableAndShowsNoWindow) {
    table.EncyclopediaLines = {"Kept"};
    LoadEncyclopedia(table, env.dir.Path() + "/Encyclopedia.kfd", env.screen, env.log, test::BuildCrypt());
    EXPECT_EQ(table.EncyclopediaLines, std::vector<std::string>{"Kept"});
    EXPECT_TRUE(env.screen.statusLog.empty());
    EXPECT_EQ(env.screen.turns, 0);
}

TEST_F(EncyclopediaTest, ALineThatCannotBeDecipheredIsPassedOver) {
    // Changing the middle character of an enciphered line to A, or to B when it is already A,
    // breaks the line without touching its neighbours.
    std::string bad = test::BuildCrypt().EncryptDecrypt("Broken", true);
    bad[bad.size() / 2] = bad[bad.size() / 2] == 'A' ? 'B' : 'A';
    Load("title\r\n" + EncipheredFile({"Alpha"}) + bad + "\r\n" + EncipheredFile({"Beta"}));
    EXPECT_EQ(table.EncyclopediaLines, (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_FALSE(env.screen.shown[StatusWindow::Splash]);
}

TEST_F(EncyclopediaTest, AFileThatFailsToBeReadCostsOnlyTheEncyclopedia) {
    path = env.dir.Path() + "/Encyclopedia.kfd";
    // The link passes the loader's regular-file check, but the read fails with an input/output
    // error.
    std::filesystem::create_symlink("/proc/self/mem", path); // a regular file whose first read fails
    ExpectCostsOnlyTheEncyclopedia("Device I/O error: " + path + " (Input/output error)");
}

// A read that fails after the first block keeps the entries read before it, in file order: the
// file's descriptor becomes a folder's in the middle of the load, so the next block is refused.
TEST_F(EncyclopediaTest, AReadThatFailsPartWayKeepsTheEntriesReadBefore) {
    std::vector<std::string> entries;
    // Three thousand entries make a file larger than one read block, so the swap can happen while
    // later blocks are still unread.
    for (int i = 1; i <= 3000; ++i) entries.push_back("Entry " + std::to_string(i));
    path = env.dir.Write("Encyclopedia.kfd", "title\r\n" + EncipheredFile(entries));
    ASSERT_GT(std::filesystem::file_size(path), 200'000u); // blocks of the reader
    const int folder = ::open(env.dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    bool swapped = false;
    // At the first turn after some entries are in, this finds the descriptor whose /proc link
    // resolves to the file and duplicates the folder's descriptor over it, so the loader's next
    // read fails with "Is a directory". The swapped flag keeps it from happening twice.
    env.screen.onDoEvents = [&] {
        if (swapped || table.EncyclopediaCount() == 0) return;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            // The link is compared with the canonical path because /proc shows the resolved path.
            if (std::filesystem::read_symlink(fd.path(), ec) != std::filesystem::canonical(path)) continue;
            swapped = ::dup2(folder, std::stoi(fd.path().filename().string())) >= 0;
            break;
        }
    };
    LoadEncyclopedia(table, path, env.screen, env.log, test::BuildCrypt());
    ::close(folder);

    ASSERT_TRUE(swapped);
    ASSERT_GE(table.EncyclopediaCount(), 100); // at least those read when the descriptor was swapped
    // Fewer than all entries proves the failure ended the load, and the prefix comparison below
    // proves the kept entries are in file order.
    ASSERT_LT(table.EncyclopediaCount(), static_cast<int>(entries.size()));
    EXPECT_EQ(table.EncyclopediaLines,
              std::vector<std::string>(entries.begin(), entries.begin() + table.EncyclopediaCount()));
    EXPECT_FALSE(env.screen.shown[StatusWindow::Splash]);
    const auto lines = env.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Error in " + path + "  LineFile, Device I/O error: " + path + " (Is a directory)  ", 0), 0u)
        << lines[0];
}

TEST_F(EncyclopediaTest, AFolderInItsPlaceCostsOnlyTheEncyclopedia) {
    path = env.dir.Path() + "/Encyclopedia.kfd";
    // A folder with the file's name fails the regular-file check before any read.
    std::filesystem::create_directory(path);
    ExpectCostsOnlyTheEncyclopedia("Path/File access error: " + path + " is not a regular file");
}

TEST_F(EncyclopediaTest, ALinkLoopInItsPlaceCostsOnlyTheEncyclopedia) {
    path = env.dir.Path() + "/Encyclopedia.kfd";
    // A link that points to itself fails with a symbolic-link loop when it is opened.
    std::filesystem::create_symlink(path, path);
    ExpectCostsOnlyTheEncyclopedia("Path/File access error: " + path + " (Too many levels of symbolic links)");
}

TEST_F(EncyclopediaTest, AFileTheUserMayNotReadCostsOnlyTheEncyclopediaAsOrdinaryUser) {
    // Root ignores permission bits, so the read would succeed and the test would prove nothing.
    VX_SKIP_UNDER_ROOT();
    path = env.dir.Write("Encyclopedia.kfd", "title\r\n" + EncipheredFile({"Alpha"}));
    std::filesystem::permissions(path, std::filesystem::perms::none);
    ExpectCostsOnlyTheEncyclopedia("Permission denied: " + path);
}

TEST_F(EncyclopediaTest, ExitInTheReplySlotStopsTheLoadAndIsCleared) {
    // An Exit reply set before loading stops the load before the first entry is kept, and the slot
    // is cleared afterwards.
    env.screen.SetReplySlot(StatusWindow::Splash, "Exit");
    LoadEntries({"Alpha", "Beta"});
    EXPECT_EQ(table.EncyclopediaCount(), 0);
    EXPECT_EQ(env.screen.ReplySlot(StatusWindow::Splash), "");

    // A click is seen at the turn after every hundredth entry.
    std::vector<std::string> entries(250, "Entry");
    env.screen.onDoEvents = [&] {
        // Exit is set at the turn after the 200th entry, so the load stops at exactly 200 of the
        // 250 entries.
        if (table.EncyclopediaCount() == 200) env.screen.SetReplySlot(StatusWindow::Splash, "Exit");
    };
    LoadEntries(entries);
    EXPECT_EQ(table.EncyclopediaCount(), 200);
    // The log covers both loads: each begins with the two opening messages, and only the second
    // reaches the progress turns at 100 and 200.
    EXPECT_EQ(env.screen.statusLog,
              (std::vector<std::string>{"Loading Encyclopedia", "Please wait", "Loading Encyclopedia", "Please wait",
                                        "100", "200"}));
    EXPECT_FALSE(env.screen.shown[StatusWindow::Splash]);
}

TEST_F(EncyclopediaTest, ShowsTheEntriesThatBeginWithTheTermUnderTheirHeadings) {
    // The term is trimmed and matched case-insensitively against the start of each entry. A
    // one-letter or empty term, a term longer than the entry, or a text found only inside an entry
    // matches nothing unless contains mode is on. Each heading repeats the term as typed, a '|'
    // becomes a line break, and matches are separated by an empty line.
    table.EncyclopediaLines = {"Aspirin: a drug|second line", "aspen tree", "The aspect", "", "Asp", "As", "Bee"};
    const std::string aspirin = "Encyclopedia Entry for asp :\r\nAspirin: a drug\r\nsecond line";
    const std::string aspen = "Encyclopedia Entry for asp :\r\naspen tree";
    const std::string asp = "Encyclopedia Entry for asp :\r\nAsp";
    struct Case {
        const char* term;
        bool containsMode;
        std::string text;
    } cases[] = {
        {"  asp  ", false, aspirin + "\r\n\r\n" + aspen + "\r\n\r\n" + asp},
        {" a ", false, ""},
        {"a", false, ""},
        {"", false, ""},
        {"pect", false, ""},
        {"THE ASPECT", false, "Encyclopedia Entry for THE ASPECT :\r\nThe aspect"},
        {"Aspirin: a drug|second line and more", false, ""},
        {"asp", true,
         aspirin + "\r\n\r\n" + aspen + "\r\n\r\n" + "Encyclopedia Entry for asp :\r\nThe aspect" + "\r\n\r\n" + asp},
    };
    for (const Case& c : cases) EXPECT_EQ(Show(c.term, c.containsMode), c.text) << c.term;
    // the first entry in a text area that holds text is set off by one empty line
    EXPECT_EQ(Show("bee", false, "Details"), "Details\r\n\r\nEncyclopedia Entry for bee :\r\nBee");
}

TEST_F(EncyclopediaTest, ShowsAtMost21EntriesInFileOrderAnd51WhenContained) {
    // Sixty matching entries exceed both caps: 21 in prefix mode and 51 in contains mode.
    for (int i = 1; i <= 60; ++i) table.EncyclopediaLines.push_back("Zz entry " + std::to_string(i));
    // Collects the first line after each heading's ":\r\n", which is the start of each shown
    // entry.
    const auto headings = [](const std::string& text) {
        std::vector<std::string> lines;
        for (std::size_t at = 0; (at = text.find(":\r\n", at)) != std::string::npos; at += 3)
            lines.push_back(text.substr(at + 3, text.find("\r\n", at + 3) - at - 3));
        return lines;
    };
    std::vector<std::string> first21, first51;
    // Entries 1 to 21 go into first21 and entries 22 to 51 into first51; inserting first21 in
    // front then gives entries 1 to 51 in order.
    for (int i = 1; i <= 51; ++i) (i <= 21 ? first21 : first51).push_back("Zz entry " + std::to_string(i));
    first51.insert(first51.begin(), first21.begin(), first21.end());
    EXPECT_EQ(headings(Show("zz")), first21);
    EXPECT_EQ(headings(Show("entry", true)), first51);
}

TEST_F(EncyclopediaTest, AnEmptyTableShowsNothing) {
    // With no entries, the existing text is left unchanged and no separating empty line is added.
    EXPECT_EQ(Show("zz", false, "kept"), "kept");
}

} // namespace
} // namespace vx
