/*
 * Checks the file helpers against a real temporary folder. Exists, IsADirectory and IsPresent are
 * compared case by case over a fixed tree. KillFile and KillDir are checked for what they remove
 * and when they write to the error log, and ShellOpenFile for handing its path to the launcher and
 * moving back to AppDir. The fixture builds the tree before each test, and rig supplies the
 * folder, the log and the folder settings that every call shares.
 */
#include "shell/Files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/Recorders.h"
#include "support/TempErrorLog.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using test::TempErrorLog;

// A folder with a plain file, a hidden file, a sub-folder, a hidden folder with a file in it
// and a link to the plain file.
class FilesTest : public ::testing::Test {
protected:
    // Every file is written through rig.dir, so it lands inside the temporary folder that rig
    // owns. The link points at the plain file, so the table can expect Exists to follow it to that
    // file.
    FilesTest() {
        file = rig.dir.Write("Custom.csv", "a,b\r\n");
        hidden = rig.dir.Write(".marker", "x");
        inHidden = rig.dir.Write(".cfg/inside.txt", "x");
        folder = JoinPath(rig.dir.Path(), "Sub");
        fs::create_directory(folder);
        link = JoinPath(rig.dir.Path(), "link.csv");
        fs::create_symlink(file, link);
    }
    // Builds a name inside the temporary folder without creating anything, for names that must not
    // exist.
    std::string In(const std::string& name) const { return JoinPath(rig.dir.Path(), name); }

    TempErrorLog rig;
    std::string file, hidden, inHidden, folder, link;
    // A single 300-character component makes the lookup fail with an error other than not-there,
    // which AnErrorOtherThanNotThereIsLogged relies on.
    const std::string tooLong = "/tmp/" + std::string(300, 'n'); // longer than any file name may be
};

TEST_F(FilesTest, ExistsFindsPlainFilesOnly) {
    // The link targets a name that is never created, so following it fails as not-there and no log
    // line is expected.
    const std::string dangling = In("dangling.csv");
    fs::create_symlink(In("Missing.csv"), dangling);
    const struct {
        std::string name;
        bool exists, directory, present;
    } cases[] = {
        {"", false, false, false},
        {file, true, false, true},
        {link, true, false, true},
        {inHidden, true, false, true},          // only the name itself is looked at
        {hidden, false, false, true},
        {folder, false, true, true},
        {folder + "/", false, true, true},
        {In("Missing.csv"), false, false, false},
        {dangling, false, false, false},
        {file + "/x", false, false, false},      // a file used as a folder is simply not there
        {In(".cfg"), false, true, true},
    };
    // All three lookups run on each name, and the streamed name tells which case failed. Exists is
    // false for the hidden file and for folders, while IsPresent is true for both.
    for (const auto& c : cases) {
        EXPECT_EQ(Exists(c.name, rig.log), c.exists) << c.name;
        EXPECT_EQ(IsADirectory(c.name), c.directory) << c.name;
        EXPECT_EQ(IsPresent(c.name), c.present) << c.name;
    }
    // No name in the table, including the empty one and the file used as a folder, counts as an
    // error worth logging.
    EXPECT_TRUE(rig.Lines().empty());
}

// The current folder is process-wide and is not put back by this test.
TEST_F(FilesTest, RelativeNamesAreLookedUpInTheCurrentFolder) {
    fs::current_path(rig.dir.Path());
    EXPECT_TRUE(Exists("Custom.csv", rig.log));
    EXPECT_TRUE(IsADirectory("Sub"));
    EXPECT_TRUE(KillFile("Custom.csv", rig.log));
    EXPECT_FALSE(fs::exists(file));
}

// Only Exists and KillFile take the log, so exactly two lines are written, in call order.
// IsPresent answers true when the lookup fails for a reason other than absence.
TEST_F(FilesTest, AnErrorOtherThanNotThereIsLogged) {
    EXPECT_FALSE(Exists(tooLong, rig.log));
    EXPECT_FALSE(KillFile(tooLong, rig.log));
    EXPECT_FALSE(IsADirectory(tooLong));
    EXPECT_TRUE(IsPresent(tooLong)); // for its reader to refuse with the reason
    const auto lines = rig.Lines();
    ASSERT_EQ(lines.size(), 2u);
    // rfind at position 0 checks only the start of the line, so the system's reason after the
    // comma may be any text. Note the two blanks after the function name.
    EXPECT_EQ(lines[0].rfind("Error in Exists  stat, ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("Error in KillFile  " + tooLong + ", ", 0), 0u) << lines[1];
}

// KillFile removes only what Exists accepts: a hidden file, a folder and the empty name are left
// alone without a log line.
TEST_F(FilesTest, KillFileDeletesWhatExistsFinds) {
    EXPECT_TRUE(KillFile(file, rig.log));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(KillFile(file, rig.log)); // already gone
    EXPECT_FALSE(KillFile(hidden, rig.log));
    EXPECT_TRUE(fs::exists(hidden));
    EXPECT_FALSE(KillFile(folder, rig.log));
    EXPECT_TRUE(fs::exists(folder));
    EXPECT_FALSE(KillFile("", rig.log));
    EXPECT_TRUE(rig.Lines().empty());
}

TEST_F(FilesTest, KillDirRemovesAnEmptyFolderOnly) {
    EXPECT_TRUE(KillDir(folder, rig.log));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(KillDir(folder, rig.log)); // no folder any more: no log line
    EXPECT_FALSE(KillDir(file, rig.log));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(rig.Lines().empty());

    // A folder that still holds a file fails to go for a reason other than absence, so this case
    // alone writes a line.
    EXPECT_FALSE(KillDir(In(".cfg"), rig.log)); // not empty
    EXPECT_TRUE(fs::exists(inHidden));
    const auto lines = rig.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Error in KillDir  ", 0), 0u) << lines[0];
}

// The test starts from a different folder, so the check against AppDir shows that ShellOpenFile
// moved the current folder back. The name with blanks is passed whole and need not exist.
TEST_F(FilesTest, ShellOpenFileOpensThePathAndReturnsToAppDir) {
    fs::current_path(folder);
    test::RecordingLauncher launcher;
    ShellOpenFile(In("Guide with blanks.pdf"), launcher, rig.folders);
    EXPECT_EQ(launcher.documents, std::vector<std::string>{In("Guide with blanks.pdf")});
    EXPECT_EQ(fs::current_path(), fs::path(rig.folders.AppDir));
}

} // namespace
} // namespace vx
