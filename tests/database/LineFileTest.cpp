#include "database/LineFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "shell/RunTimeError.h"
#include "support/ErrorCapture.h"
#include "support/OrdinaryUser.h"
#include "support/TempDir.h"

namespace vx {
namespace {

std::vector<std::string> AllLines(const std::string& path) {
    LineFile file(path);
    std::vector<std::string> lines;
    while (!file.AtEnd()) lines.push_back(file.ReadLine());
    return lines;
}

TEST(LineFile, LinesEndAtCrLfOrALoneCr) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\nb\r\n", {"a\nb"}},
        {"\r\n\r\n", {"", ""}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"\n", {"\n"}},
        {std::string("x\0y\xE9\r\n", 5), {std::string("x\0y\xE9", 4)}},
        // the file is read in blocks of 64 KiB: endings and lines across their borders
        {std::string(65535, 'x') + "\r\ny", {std::string(65535, 'x'), "y"}},
        {std::string(65535, 'x') + "\rz", {std::string(65535, 'x'), "z"}},
        {std::string(65536, 'x') + "\r\n", {std::string(65536, 'x')}},
        {"a\r\n" + std::string(150000, 'l') + "\r\n\r\n", {"a", std::string(150000, 'l'), ""}},
    };
    test::TempDir dir;
    for (const Case& c : cases) EXPECT_EQ(AllLines(dir.Write("f.txt", c.bytes)), c.lines);
}

// What is not a regular file is refused before anything is read: a FIFO would hold the open
// until a writer comes, or give whatever a writer sends; a device gives endless lines. An open that
// waits for a writer ends the test by the alarm instead of hanging it.
TEST(LineFile, AMissingFileAndWhatIsNoFileAreRunTimeErrors) {
    test::TempDir dir;
    const std::string fifo = dir.Path() + "/fifo.kfd", lonelyFifo = dir.Path() + "/lonely.kfd";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(lonelyFifo.c_str(), 0600), 0);
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    std::filesystem::create_symlink("/dev/null", dir.Path() + "/null.kfd");
    const struct {
        std::string path;
        int number;
    } cases[] = {
        {dir.Path() + "/none.kfd", 53},
        {dir.Path(), kPathFileAccessError},
        {fifo, kPathFileAccessError},
        {lonelyFifo, kPathFileAccessError},
        {dir.Path() + "/null.kfd", kPathFileAccessError},
    };
    ::alarm(10);
    for (const auto& c : cases) {
        const auto error = test::CaptureError([&] { LineFile file(c.path); });
        ASSERT_TRUE(error) << c.path;
        EXPECT_EQ(error->Number(), c.number) << c.path;
    }
    ::alarm(0);
    ::close(writer);
}

// A file that is there but cannot be opened or read says why, naming the file: a file refused is
// not one "not found".
TEST(LineFile, AFileThatCannotBeOpenedOrReadSaysWhy) {
    test::TempDir dir;
    const std::string missing = dir.Path() + "/none.kfd", present = dir.Write("f.kfd", "a\r\n");
    // A regular file whose first read fails.
    const std::string broken = dir.Path() + "/broken.kfd";
    std::filesystem::create_symlink("/proc/self/mem", broken);
    const struct {
        std::string path;
        bool noDescriptorLeft;
        int number;
        std::string description;
    } cases[] = {
        {missing, false, 53, "File not found: " + missing},
        {present, true, 67, "Too many files: " + present},
        {broken, false, 57, "Device I/O error: " + broken + " (Input/output error)"},
    };
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    for (const auto& c : cases) {
        if (c.noDescriptorLeft) {
            const int lowestFree = ::open(present.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(lowestFree, 0);
            ::close(lowestFree);
            rlimit none = limit;
            none.rlim_cur = static_cast<rlim_t>(lowestFree);
            ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
        }
        const auto error = test::CaptureError([&] { AllLines(c.path); });
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
        ASSERT_TRUE(error) << c.path;
        EXPECT_EQ(error->Number(), c.number);
        EXPECT_EQ(error->Source(), "LineFile");
        EXPECT_EQ(error->Description(), c.description);
    }
}

TEST(LineFile, AFileTheUserMayNotReadIsRefusedForThatReasonAsOrdinaryUser) {
    VX_SKIP_UNDER_ROOT();
    test::TempDir dir;
    const std::string unreadable = dir.Write("f.kfd", "a\r\n"), shut = dir.Write("shut/f.kfd", "a\r\n");
    std::filesystem::permissions(unreadable, std::filesystem::perms::none);
    std::filesystem::permissions(dir.Path() + "/shut", std::filesystem::perms::none); // cannot be looked into
    for (const std::string& path : {unreadable, shut}) {
        const auto error = test::CaptureError([&] { LineFile file(path); });
        ASSERT_TRUE(error) << path;
        EXPECT_EQ(error->Number(), 70);
        EXPECT_EQ(error->Description(), "Permission denied: " + path);
    }
    std::filesystem::permissions(dir.Path() + "/shut", std::filesystem::perms::owner_all);
}

// Opening a terminal raises its control lines (a generator's bridge is one) and can make it the
// controlling terminal: one named as a file, or through a link, is refused without being opened,
// which a watch on the device would see.
TEST(LineFile, ATerminalIsRefusedWithoutBeingOpened) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    char name[128];
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    ASSERT_EQ(::ptsname_r(master, name, sizeof name), 0);
    const std::string terminal = name;
    test::TempDir dir;
    const std::string link = dir.Path() + "/Frequencies.kfd";
    std::filesystem::create_symlink(terminal, link);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, terminal.c_str(), IN_OPEN | IN_ACCESS), 0);

    for (const std::string& path : {terminal, link}) {
        const auto error = test::CaptureError([&] { LineFile file(path); });
        ASSERT_TRUE(error) << path;
        EXPECT_EQ(error->Number(), kPathFileAccessError);
        EXPECT_EQ(error->Description(), "Path/File access error: " + path + " is not a regular file");
    }
    char events[4096];
    EXPECT_EQ(::read(watch, events, sizeof events), -1) << "the terminal was opened";
    EXPECT_EQ(errno, EAGAIN);
    ::close(watch);
    ::close(master);
}

// A line is held up to the longest that a database can hold; a longer one comes in pieces.
TEST(LineFile, ALineLongerThanTheLongestComesInPieces) {
    constexpr std::size_t longest = LineFile::kLongestLine;
    test::TempDir dir;
    const std::string path = dir.Write("f.kfd", "a\r\n" + std::string(longest, 'x') + "\r\n" +
                                                    std::string(longest + 1, 'y') + "\r\nz");
    LineFile file(path);
    std::vector<std::pair<std::string, bool>> lines;
    for (std::string line; !file.AtEnd();) {
        const bool whole = file.ReadLine(line);
        lines.emplace_back(line, whole);
    }
    const std::vector<std::pair<std::string, bool>> expected{
        {"a", true}, {std::string(longest, 'x'), true}, {std::string(longest, 'y'), false}, {"y", true}, {"z", true}};
    EXPECT_TRUE(lines == expected);
}

} // namespace
} // namespace vx
