#include "database/DatabaseLines.h"

#include <gtest/gtest.h>

#include "database/LineFile.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Long lines, each far shorter than the longest a line may be, are read ahead by some MiB only:
// a file of many of them does not stand in memory whole.
TEST(DatabaseLines, ReadAheadOfLongLinesIsBoundedInBytes) {
    constexpr int kLines = 64;
    const std::string line(512 * 1024, 'x');
    std::string bytes;
    for (int n = 0; n < kLines; ++n) bytes += line + "\r\n";
    test::TempDir dir;
    LineFile file(dir.Write("long.csv", bytes));
    DatabaseLines lines(file, false, false);
    ASSERT_FALSE(lines.AtEnd());
    EXPECT_EQ(lines.Take().Text, line); // a format error, which shows the line
    int unread = 0;
    while (!file.AtEnd()) unread += file.ReadLine() == line ? 1 : 0;
    EXPECT_GE(unread, kLines / 2); // at most 16 MiB read ahead
}

} // namespace
} // namespace vx
