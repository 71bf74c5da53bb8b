#include "database/LineFile.h"

#include <gtest/gtest.h>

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

TEST(LineFile, MissingFileAndFolderAreRunTimeErrors) {
    test::TempDir dir;
    const auto missing = test::CaptureError([&] { LineFile file(dir.Path() + "/none.kfd"); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->Number(), 53);
    const auto folder = test::CaptureError([&] { AllLines(dir.Path()); });
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->Number(), 57);
}

} // namespace
} // namespace vx
