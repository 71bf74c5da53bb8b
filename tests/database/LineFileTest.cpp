#include "database/LineFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "shell/RunTimeError.h"
#include "support/ErrorCapture.h"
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
