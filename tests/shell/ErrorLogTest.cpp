#include "shell/ErrorLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <unistd.h>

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
    // The log names files and failures: for the operator's eyes only.
    EXPECT_EQ(fs::status(JoinPath(rig.folders.DataDir, "Error.log")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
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

// Data must be a folder of the user who runs the program and the log a plain file in it: nothing is
// written through a link. A Data folder that is not the program's is named once in the session.
TEST(ErrorLog, WritesNoLineThroughALink) {
    const ScopedLocaleEnv c("C");
    const std::string line = "Error in note  ,   01/15/24 14:30:00";
    const struct {
        const char* label;
        bool dataLinked; // else Error.log is the link
        bool hard;       // a second name of the file, not a symbolic link
        std::string box;
    } cases[] = {
        {"Data is a link", true, false,
         "\r\n\r\nThe error log is not written: %DATA% is a link or a folder of another user."},
        {"Error.log is a link", false, false, ""},
        {"Error.log is a hard link", false, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempErrorLog rig;
        const std::string target = rig.dir.Write(c.dataLinked ? "Elsewhere/kept" : "private", "kept");
        if (c.dataLinked) {
            fs::remove(rig.folders.DataDir);
            fs::create_directory_symlink(fs::path(target).parent_path(), rig.folders.DataDir);
        } else {
            const std::string log = JoinPath(rig.folders.DataDir, "Error.log");
            c.hard ? fs::create_hard_link(target, log) : fs::create_symlink(target, log);
        }
        rig.log.LogNote("note");
        rig.log.LogNote("note");
        EXPECT_EQ(rig.dir.Read(c.dataLinked ? "Elsewhere/kept" : "private"), "kept");
        EXPECT_FALSE(fs::exists(JoinPath(rig.dir.Path(), "Elsewhere/Error.log")));
        std::string box = c.box;
        if (!box.empty()) box.replace(box.find("%DATA%"), 6, rig.folders.DataDir);
        ASSERT_EQ(rig.screen.systemBoxes.size(), 1u);
        EXPECT_EQ(rig.screen.systemBoxes[0].text, line + box);
        if (!c.dataLinked) continue;

        // Once in the session, even when a line was written meanwhile.
        fs::remove(rig.folders.DataDir);
        fs::create_directory(rig.folders.DataDir);
        rig.log.LogNote("note");
        fs::rename(rig.folders.DataDir, JoinPath(rig.dir.Path(), "Written"));
        fs::create_directory_symlink(fs::path(target).parent_path(), rig.folders.DataDir);
        rig.log.LogNote("note");
        EXPECT_EQ(rig.dir.Read("Written/Error.log"), line + "\r\n");
        EXPECT_EQ(rig.screen.systemBoxes.size(), 1u);
    }
}

// Only root can give the Data folder to another user, and root could write into it.
TEST(ErrorLog, WritesNoLineIntoAFolderOrALogOfAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
    const ScopedLocaleEnv c("C");
    {
        TempErrorLog rig;
        ASSERT_EQ(::chown(rig.folders.DataDir.c_str(), 65534, 65534), 0);
        rig.log.LogNote("note");
        EXPECT_FALSE(fs::exists(JoinPath(rig.folders.DataDir, "Error.log")));
        ASSERT_EQ(rig.screen.systemBoxes.size(), 1u);
        EXPECT_NE(rig.screen.systemBoxes[0].text.find("is a link or a folder of another user."), std::string::npos);
    }
    // A log that someone else put into the operator's folder would hand them every line.
    TempErrorLog rig;
    const std::string log = rig.dir.Write("Data/Error.log", "");
    ASSERT_EQ(::chown(log.c_str(), 65534, 65534), 0);
    rig.log.LogNote("note");
    EXPECT_EQ(rig.dir.Read("Data/Error.log"), "");
    EXPECT_EQ(rig.screen.systemBoxes.size(), 1u);
}

} // namespace
} // namespace vx
