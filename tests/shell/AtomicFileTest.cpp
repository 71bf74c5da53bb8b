#include "shell/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "shell/Paths.h"
#include "shell/RunTimeError.h"
#include "support/FlushLog.h"
#include "support/TempDir.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// The new content replaces the old by a rename: a second name of the old file keeps the old
// bytes. The new file reaches the disk under its temporary name, then the folder after the rename.
TEST(AtomicFile, TheNewContentIsFlushedThenRenamedIntoPlaceAndTheFolderFlushed) {
    const struct {
        const char* label;
        bool old, leftover;
        std::string content;
    } cases[] = {
        {"a new file", false, false, "one\r\n"},
        {"over an old file", true, false, "two\r\n"},
        {"over a new file left by a crash", true, true, "three\r\n"},
        {"empty", true, false, ""},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const std::string path = JoinPath(dir.Path(), "Custom.csv");
        const std::string folder = fs::canonical(dir.Path()).string();
        if (c.old) {
            dir.Write("Custom.csv", "old\r\n");
            fs::create_hard_link(path, JoinPath(dir.Path(), "second name"));
        }
        if (c.leftover) dir.Write("Custom.csv.new", "half a li");
        test::TakeFlushedPaths();

        WriteFileAtomically("Save", path, c.content);

        EXPECT_EQ(dir.Read("Custom.csv"), c.content) << c.label;
        EXPECT_FALSE(fs::exists(path + ".new")) << c.label;
        if (c.old) {
            EXPECT_EQ(dir.Read("second name"), "old\r\n") << c.label;
        }
        EXPECT_EQ(test::TakeFlushedPaths(), (std::vector<std::string>{folder + "/Custom.csv.new", folder})) << c.label;
    }
}

TEST(AtomicFile, PiecesAreWrittenInOrderAndNothingChangesWithoutCommit) {
    test::TempDir dir;
    const std::string path = dir.Write("Dump.txt", "old");
    {
        AtomicFile file(path);
        file.Write("a\r\n");
        file.Write("");
        file.Write("b\r\n");
        EXPECT_EQ(dir.Read("Dump.txt"), "old");
        EXPECT_TRUE(file.Commit());
    }
    EXPECT_EQ(dir.Read("Dump.txt"), "a\r\nb\r\n");
    {
        AtomicFile file(path);
        file.Write("abandoned");
    }
    EXPECT_EQ(dir.Read("Dump.txt"), "a\r\nb\r\n");
    EXPECT_FALSE(fs::exists(path + ".new"));
}

// A failure raises the error of the file operation and leaves the old file and no new one.
TEST(AtomicFile, AFailureRaisesTheFileErrorAndChangesNothing) {
    test::TempDir dir;
    fs::create_directory(JoinPath(dir.Path(), "Folder.csv"));
    dir.Write("Folder.csv/inside", "kept");
    const struct {
        std::string path;
        std::int64_t number;
        const char* description;
    } cases[] = {
        {JoinPath(dir.Path(), "Missing/Custom.csv"), 76, "Path not found: "},
        {JoinPath(dir.Path(), "Folder.csv"), 75, "Path/File access error: "},  // cannot replace a folder
    };
    for (const auto& c : cases) {
        try {
            WriteFileAtomically("SaveCustomDatabase", c.path, "new\r\n");
            ADD_FAILURE() << c.path << " was written";
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.Number(), c.number);
            EXPECT_EQ(e.Source(), "SaveCustomDatabase");
            EXPECT_EQ(e.Description().rfind(c.description + c.path, 0), 0u) << e.Description();
        }
        EXPECT_FALSE(fs::exists(c.path + ".new"));
    }
    EXPECT_EQ(dir.Read("Folder.csv/inside"), "kept");
}

} // namespace
} // namespace vx
