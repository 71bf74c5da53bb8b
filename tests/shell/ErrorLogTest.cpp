#include "shell/ErrorLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "support/TempErrorLog.h"

// The C library keeps a few bytes for each locale name it has had to normalise (de_DE.UTF-8 and
// the like); the tests below switch locales and would otherwise show them as leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace vx {
namespace {

namespace fs = std::filesystem;
using test::TempErrorLog;

// Sets LC_ALL for the date and time of the log lines; restores it at the end.
class ScopedLocaleEnv {
public:
    explicit ScopedLocaleEnv(const char* name) {
        if (const char* old = std::getenv("LC_ALL")) before_ = old;
        setenv("LC_ALL", name, 1);
    }
    ~ScopedLocaleEnv() {
        if (before_) setenv("LC_ALL", before_->c_str(), 1);
        else unsetenv("LC_ALL");
    }

private:
    std::optional<std::string> before_;
};

std::tm At(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// The C locale writes its short date as %m/%d/%y and its long time as %H:%M:%S (POSIX).
TEST(ErrorLog, AppendsOneCrLfLinePerEntry) {
    const ScopedLocaleEnv c("C");
    TempErrorLog rig;
    rig.clock.SetLocal(At(2024, 1, 15, 14, 30, 0));
    EXPECT_FALSE(fs::exists(JoinPath(rig.folders.DataDir, "Error.log"))); // made by the first entry
    rig.log.LogError("OpenPort", "Vorentix", "Port already open");
    rig.log.LogNote("failed handshake.");
    rig.clock.SetLocal(At(2024, 1, 16, 0, 0, 0));
    rig.log.LogError("StartPlay /a/\xB5.mp3", "", "");
    EXPECT_EQ(rig.dir.Read("Data/Error.log"),
              "Error in OpenPort  Vorentix, Port already open  01/15/24 14:30:00\r\n"
              "Error in failed handshake.  ,   01/15/24 14:30:00\r\n"
              "Error in StartPlay /a/\xB5.mp3  ,   01/16/24\r\n"); // midnight: the date alone
    EXPECT_TRUE(rig.screen.systemBoxes.empty());
}

TEST(ErrorLog, WritesTheDateAndTimeOfTheSystemLocale) {
    const ScopedLocaleEnv german("de_DE.UTF-8");
    try {
        std::locale("");
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    EXPECT_EQ(GeneralDateText(At(2024, 1, 15, 14, 30, 5)), "15.01.2024 14:30:05");
    EXPECT_EQ(GeneralDateText(At(2024, 1, 15, 0, 0, 0)), "15.01.2024");
    EXPECT_EQ(GeneralDateText(At(2024, 1, 15, 0, 0, 1)), "15.01.2024 00:00:01");
}

TEST(ErrorLog, ASuccessfulLineReturnsToAppDir) {
    TempErrorLog rig;
    const std::string elsewhere = JoinPath(rig.folders.AppDir, "Elsewhere");
    fs::create_directory(elsewhere);
    fs::current_path(elsewhere);
    rig.log.LogNote("note");
    EXPECT_EQ(fs::current_path(), fs::path(rig.folders.AppDir));
}

TEST(ErrorLog, ALineThatCannotBeWrittenGoesToTheSystemMessageBox) {
    const ScopedLocaleEnv c("C");
    TempErrorLog rig;
    fs::remove(rig.folders.DataDir);
    fs::current_path(rig.folders.SoundsDir);
    rig.log.LogError("KillFile", "x.txt", "Permission denied");
    ASSERT_EQ(rig.screen.systemBoxes.size(), 1u);
    EXPECT_EQ(rig.screen.systemBoxes[0].text, "Error in KillFile  x.txt, Permission denied  01/15/24 14:30:00");
    EXPECT_EQ(rig.screen.systemBoxes[0].title, "Vorentix");
    EXPECT_EQ(fs::current_path(), fs::path(rig.folders.SoundsDir)); // left where it was
    EXPECT_FALSE(fs::exists(JoinPath(rig.folders.DataDir, "Error.log")));

    // The lines after it fail alike and show nothing, until one is written again.
    rig.log.LogNote("second");
    rig.log.LogNote("third");
    EXPECT_EQ(rig.screen.systemBoxes.size(), 1u);
    fs::create_directory(rig.folders.DataDir);
    rig.log.LogNote("written");
    rig.log.LogNote("written too");
    fs::remove_all(rig.folders.DataDir);
    rig.log.LogNote("lost again");
    rig.log.LogNote("and again");
    ASSERT_EQ(rig.screen.systemBoxes.size(), 2u);
    EXPECT_EQ(rig.screen.systemBoxes[1].text, "Error in lost again  ,   01/15/24 14:30:00");
}

} // namespace
} // namespace vx
