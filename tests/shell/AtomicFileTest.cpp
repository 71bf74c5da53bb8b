#include "shell/AtomicFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/Paths.h"
#include "shell/RunTimeError.h"
#include "support/FlushLog.h"
#include "support/OrdinaryUser.h"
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

// What a failed write raises, or "" when it succeeded.
std::string Raised(const std::string& path) {
    try {
        WriteFileAtomically("Save", path, "new\r\n");
        return "";
    } catch (const RunTimeError& e) {
        return std::to_string(e.Number()) + " " + e.Description();
    }
}

fs::perms ModeOf(const std::string& path) { return fs::symlink_status(path).permissions(); }

// A folder that someone else can write to may hold links planted under either name. Nothing is
// written through one, and a link in the file's place is not replaced by a plain file; a new file
// that an earlier write of ours left is ours to remove, even when it is a second name of another file.
TEST(AtomicFile, WritesThroughNoLinkAndReplacesNone) {
    const struct {
        const char* label;
        const char* linked;  // the name that stands in the way
        bool hard;           // a second name of the victim instead of a symbolic link
        const char* raised;  // "" when written; else the error, after the path that is named
        const char* named;
    } cases[] = {
        {"a link in the file's place", "Custom.csv", false, " (Is a link, which is not written through)", "Custom.csv"},
        {"a link under the new file's name", "Custom.csv.new", false, " (File exists)", "Custom.csv.new"},
        {"a second name under the new file's name", "Custom.csv.new", true, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempDir dir;
        const std::string victim = dir.Write("private", "secret\r\n");
        fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
        const std::string path = JoinPath(dir.Path(), "Custom.csv");
        const std::string planted = JoinPath(dir.Path(), c.linked);
        if (std::string(c.linked) != "Custom.csv") dir.Write("Custom.csv", "old\r\n");
        c.hard ? fs::create_hard_link(victim, planted) : fs::create_symlink(victim, planted);

        const std::string raised = Raised(path);

        EXPECT_EQ(dir.Read("private"), "secret\r\n");
        EXPECT_EQ(ModeOf(victim), fs::perms::owner_read | fs::perms::owner_write);
        if (*c.raised == '\0') {
            EXPECT_EQ(raised, "");
            EXPECT_EQ(dir.Read("Custom.csv"), "new\r\n");
            EXPECT_FALSE(fs::exists(fs::symlink_status(planted)));
            continue;
        }
        EXPECT_EQ(raised, "75 Path/File access error: " + JoinPath(dir.Path(), c.named) + c.raised);
        EXPECT_TRUE(fs::is_symlink(planted)) << "the link is left as it was";
        if (std::string(c.linked) != "Custom.csv") {
            EXPECT_EQ(dir.Read("Custom.csv"), "old\r\n");
        }
    }
}

// The new file takes the old one's mode exactly, whatever the umask would give a new file.
TEST(AtomicFile, TheNewFileKeepsTheOldFilesMode) {
    using fs::perms;
    for (const perms mode : {perms::owner_read | perms::owner_write,
                             perms::owner_read | perms::owner_write | perms::group_read,
                             perms::owner_read | perms::owner_write | perms::group_read | perms::group_write |
                                 perms::others_read | perms::others_write}) {
        test::TempDir dir;
        const std::string path = dir.Write("Custom.csv", "old\r\n");
        fs::permissions(path, mode);
        WriteFileAtomically("Save", path, "new\r\n");
        EXPECT_EQ(dir.Read("Custom.csv"), "new\r\n");
        EXPECT_EQ(ModeOf(path), mode) << std::oct << static_cast<unsigned>(mode);
    }
}

// A leftover new file that is not ours is not removed; only root can make one for the test.
TEST(AtomicFile, LeavesANewFileOfAnotherUserAlone) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    test::TempDir dir;
    const std::string path = dir.Write("Custom.csv", "old\r\n");
    const std::string theirs = dir.Write("Custom.csv.new", "theirs");
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    EXPECT_EQ(Raised(path), "75 Path/File access error: " + theirs + " (File exists)");
    EXPECT_EQ(dir.Read("Custom.csv.new"), "theirs");
    EXPECT_EQ(dir.Read("Custom.csv"), "old\r\n");
}

// A file the operator may not write is refused as a failed write is, though the folder would
// let the rename replace it.
TEST(AtomicFile, RefusesAFileTheOperatorCannotWriteAsOrdinaryUser) {
    VX_SKIP_UNDER_ROOT();
    test::TempDir dir;
    const std::string path = dir.Write("Custom.csv", "old\r\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(Raised(path), "70 Permission denied: " + path);
    EXPECT_EQ(dir.Read("Custom.csv"), "old\r\n");
    EXPECT_EQ(ModeOf(path), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(fs::exists(path + ".new"));
}

// The calls of the new file, each of which can be made to fail or be interrupted. Each call
// first checks that the old content is still in place: the rename waits for all of them.
struct InjectedFaults {
    static inline std::string path, old, failing;
    static inline int error = 0;
    static inline int interruptions = 0; // writes answered by EINTR before any succeeds
    static inline std::vector<std::string> calls;

    static bool Fails(const char* call) {
        calls.push_back(call);
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old) << "replaced before " << call;
        errno = error;
        return failing == call;
    }
    static ssize_t Write(int fd, const void* bytes, std::size_t count) {
        if (Fails("write")) return -1;
        if (interruptions > 0) {
            --interruptions;
            errno = EINTR;
            return -1;
        }
        return ::write(fd, bytes, std::min<std::size_t>(count, 4)); // short writes
    }
    static int Fsync(int fd) { return Fails("fsync") ? -1 : ::fsync(fd); }
    static int Close(int fd) {
        const bool fails = Fails("close");
        ::close(fd);
        return fails ? -1 : 0;
    }
    static FileCalls Calls() { return {Write, Fsync, Close}; }
};

TEST(AtomicFile, RenamesOnlyAfterEveryWriteTheFlushAndTheCloseSucceeded) {
    const struct {
        const char* failing;
        int error;
        const char* raised;
    } cases[] = {
        {"", 0, ""},
        {"write", ENOSPC, "61 Disk full: "},
        {"fsync", EIO, "75 Path/File access error: "},
        {"close", EIO, "75 Path/File access error: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        test::TempDir dir;
        const std::string path = dir.Write("Custom.csv", "old\r\n");
        InjectedFaults::path = path;
        InjectedFaults::old = "old\r\n";
        InjectedFaults::failing = c.failing;
        InjectedFaults::error = c.error;
        InjectedFaults::interruptions = 0;
        InjectedFaults::calls.clear();
        std::string raised;
        {
            AtomicFile file(path, InjectedFaults::Calls());
            file.Write("0123456789");
            try {
                if (file.Commit() != (c.error == 0)) ADD_FAILURE() << "Commit's result";
                file.RaiseIfFailed("Save");
            } catch (const RunTimeError& e) {
                raised = std::to_string(e.Number()) + " " + e.Description();
            }
        }
        EXPECT_EQ(raised.rfind(c.raised, 0), 0u) << raised;
        EXPECT_EQ(dir.Read("Custom.csv"), c.error ? "old\r\n" : "0123456789");
        EXPECT_FALSE(fs::exists(path + ".new"));
        if (c.error == 0) {
            EXPECT_EQ(InjectedFaults::calls,
                      (std::vector<std::string>{"write", "write", "write", "fsync", "close"}));
        }
    }
}

TEST(AtomicFile, AnInterruptedWriteIsRetried) {
    test::TempDir dir;
    const std::string path = JoinPath(dir.Path(), "Dump.txt");
    InjectedFaults::path = path;
    InjectedFaults::old = "";
    InjectedFaults::failing = "";
    InjectedFaults::interruptions = 2;
    {
        AtomicFile file(path, InjectedFaults::Calls());
        file.Write("abcdef");
        EXPECT_TRUE(file.Good());
        EXPECT_TRUE(file.Commit());
    }
    EXPECT_EQ(dir.Read("Dump.txt"), "abcdef");
}

} // namespace
} // namespace vx
