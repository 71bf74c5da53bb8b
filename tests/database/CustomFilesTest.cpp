#include "database/CustomPrograms.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/Paths.h"
#include "shell/RunTimeError.h"
#include "support/OrdinaryUser.h"
#include "support/TempDir.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// Custom.csv and Custom.bak may lie in a folder that others can write to. A save or a delete
// writes through no link in their place and replaces none, and a file the operator may not write
// is refused as a failed write is: the error names the file, and both files stay as they were.
class CustomFilesTest : public ::testing::Test {
protected:
    static constexpr const char* kFile = "\"One\",CUST,3,\"about One\", \"1\",notes,search,60\r\n"
                                         "\"Two\",CUST,3,\"about Two\", \"2\",notes,search,60\r\n";
    static constexpr const char* kOldBackup = "\"Old\",CUST,3,\"\", \"9\",,,180\r\n";
    enum class Operation { Save, Delete };
    struct Case {
        Operation operation;
        const char* refused; // Custom.csv or Custom.bak
    };
    static constexpr Case kCases[] = {
        {Operation::Save, "Custom.csv"}, {Operation::Delete, "Custom.csv"}, {Operation::Delete, "Custom.bak"}};

    CustomFilesTest() {
        for (const char* name : {"One", "Two"})
            programs.Add(ProgramRecord{{name, "CUST", "3", std::string("about ") + name, name[0] == 'O' ? "1" : "2",
                                        "notes", "search", "60"}});
    }
    std::string In(const std::string& name) const { return JoinPath(dir.Path(), name); }

    // Runs the operation; what it raised, or "" when it went through.
    std::string Run(Operation operation) {
        try {
            if (operation == Operation::Save)
                AppendCustomProgram(In("Custom.csv"), CustomProgramLine("Three", "CUST", 3, "", "3"));
            else
                SaveCustomDatabase(programs, 1, In("Custom.csv"), In("Custom.bak"));
            return "";
        } catch (const RunTimeError& e) {
            return std::to_string(e.Number()) + " " + e.Description();
        }
    }
    // Each file holds what it held before, unless the obstacle stands in its place.
    void ExpectUnchanged(const char* refused, bool hadBackup) const {
        if (std::string(refused) != "Custom.csv") {
            EXPECT_EQ(dir.Read("Custom.csv"), kFile);
        }
        if (std::string(refused) != "Custom.bak") {
            EXPECT_EQ(fs::exists(In("Custom.bak")), hadBackup);
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(In("Custom.csv.new"))));
        EXPECT_FALSE(fs::exists(fs::symlink_status(In("Custom.bak.new"))));
    }

    test::TempDir dir;
    ProgramTable programs;
};

// Programs may be read through a link that the operator made; they are not written through it.
TEST_F(CustomFilesTest, ALinkInEitherPlaceIsRefused) {
    const fs::perms privateMode = fs::perms::owner_read | fs::perms::owner_write;
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.refused) + (c.operation == Operation::Save ? " save" : " delete"));
        const std::string victim = dir.Write("private", kFile);
        fs::permissions(victim, privateMode);
        if (std::string(c.refused) != "Custom.csv") dir.Write("Custom.csv", kFile);
        fs::create_symlink(victim, In(c.refused));

        EXPECT_EQ(Run(c.operation),
                  "75 Path/File access error: " + In(c.refused) + " (Is a link, which is not written through)");
        EXPECT_TRUE(fs::is_symlink(In(c.refused)));
        EXPECT_EQ(dir.Read("private"), kFile);
        EXPECT_EQ(fs::status(victim).permissions(), privateMode);
        ExpectUnchanged(c.refused, false);
        for (const char* name : {"Custom.csv", "Custom.bak", "private"}) fs::remove(In(name));
    }
}

// Root may write any file; an ordinary user may not write a read-only one, which the rename alone
// would replace all the same.
TEST_F(CustomFilesTest, AFileTheOperatorCannotWriteIsRefusedAsOrdinaryUser) {
    VX_SKIP_UNDER_ROOT();
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.refused) + (c.operation == Operation::Save ? " save" : " delete"));
        dir.Write("Custom.csv", kFile);
        dir.Write("Custom.bak", kOldBackup);
        fs::permissions(In(c.refused), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

        EXPECT_EQ(Run(c.operation), "70 Permission denied: " + In(c.refused));
        EXPECT_EQ(dir.Read("Custom.bak"), kOldBackup);
        ExpectUnchanged(c.refused, true);
        for (const char* name : {"Custom.csv", "Custom.bak"}) fs::remove(In(name));
    }
}

// A FIFO in either place is no file to keep: it is refused, and nothing waits for a writer that
// never comes (the alarm ends a test that would hang).
TEST_F(CustomFilesTest, AFifoInEitherPlaceIsRefusedWithoutWaiting) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.refused) + (c.operation == Operation::Save ? " save" : " delete"));
        if (std::string(c.refused) != "Custom.csv") dir.Write("Custom.csv", kFile);
        ASSERT_EQ(::mkfifo(In(c.refused).c_str(), 0600), 0);
        ::alarm(10);
        EXPECT_EQ(Run(c.operation), "75 Path/File access error: " + In(c.refused) + " (Invalid argument)");
        ::alarm(0);
        ExpectUnchanged(c.refused, false);
        for (const char* name : {"Custom.csv", "Custom.bak"}) fs::remove(In(name));
    }
}

// The backup holds what Custom.csv held: made anew, it is as private as Custom.csv, whatever the umask.
TEST_F(CustomFilesTest, ANewBackupIsAsPrivateAsTheFile) {
    dir.Write("Custom.csv", kFile);
    const fs::perms privateMode = fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions(In("Custom.csv"), privateMode);
    const mode_t umask = ::umask(022);
    EXPECT_EQ(Run(Operation::Delete), "");
    ::umask(umask);
    EXPECT_EQ(dir.Read("Custom.bak"), kFile);
    EXPECT_EQ(fs::status(In("Custom.bak")).permissions(), privateMode);
    EXPECT_EQ(fs::status(In("Custom.csv")).permissions(), privateMode);
}

// The backup holds what Custom.csv held: it is as private as Custom.csv, whatever mode an older
// backup had.
TEST_F(CustomFilesTest, ABackupTakesTheModeOfTheFileItCopies) {
    using fs::perms;
    const perms privateMode = perms::owner_read | perms::owner_write;
    const perms sharedMode = privateMode | perms::group_read | perms::others_read;
    const struct {
        perms file, backup;
    } cases[] = {{privateMode, sharedMode}, {sharedMode, privateMode}};
    for (const auto& c : cases) {
        dir.Write("Custom.csv", kFile);
        dir.Write("Custom.bak", kOldBackup);
        fs::permissions(In("Custom.csv"), c.file);
        fs::permissions(In("Custom.bak"), c.backup);
        EXPECT_EQ(Run(Operation::Delete), "");
        EXPECT_EQ(dir.Read("Custom.bak"), kFile);
        EXPECT_EQ(fs::status(In("Custom.bak")).permissions(), c.file);
        EXPECT_EQ(fs::status(In("Custom.csv")).permissions(), c.file);
    }
}

} // namespace
} // namespace vx
