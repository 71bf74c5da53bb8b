#include "shell/Startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "shell/RunTimeError.h"

#include "support/ManualClock.h"
#include "support/OrdinaryUser.h"
#include "support/Recorders.h"
#include "support/ScriptedScreen.h"
#include "support/TempDir.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(AppDirFor, TheRootGivesTheFixedInstallationFolder) {
    const struct {
        const char* current;
        const char* appDir;
    } cases[] = {
        {"/", kFallbackAppDir},
        {"/ab", "/ab"}, // three characters, but a folder of its own
        {"/home/operator/Vorentix", "/home/operator/Vorentix"},
    };
    for (const auto& c : cases) EXPECT_EQ(AppDirFor(c.current), c.appDir) << c.current;
}

// Records the steps that start-up asks of the windows and the other subsystems, in order.
class RecordingHost final : public StartupHost {
public:
    void SetTitle(const std::string& title) override { steps.push_back("title " + title); }
    void ApplySkin(const std::string& skinFile) override { steps.push_back("skin " + skinFile); }
    void SetPresetCaption(int index, const std::string& caption) override {
        steps.push_back("caption " + std::to_string(index) + " " + caption);
    }
    void CreateCipher() override { steps.push_back("cipher"); }
    void LoadDatabases() override { steps.push_back("databases"); }
    void FillProgramList() override { steps.push_back("program list"); }
    void LoadEncyclopedia() override { steps.push_back("encyclopedia"); }
    std::vector<std::string> steps;
};

// A temporary installation folder, made the current folder for the test.
class StartupTest : public ::testing::Test {
protected:
    StartupTest() : before_(fs::current_path()) { fs::current_path(install.Path()); }
    ~StartupTest() override { fs::current_path(before_); }

    // One start; its lock goes when it returns, as when that instance ends.
    StartupOutcome Start() {
        host.steps.clear();
        SingleInstance instance;
        return RunStartup(state, {screen, log, prompts, instance, host});
    }
    std::string InInstall(const std::string& name) const { return (fs::canonical(install.Path()) / name).string(); }

    TempDir install;
    ShellState state;
    test::ScriptedScreen screen;
    test::ManualClock clock;
    ErrorLog log{state.folders, clock, screen};
    test::RecordingPromptPlayer player;
    Prompts prompts{state.folders, player, log};
    RecordingHost host;

private:
    fs::path before_;
};

TEST_F(StartupTest, SetsUpAnInstallationInTheOrderOfItsSteps) {
    install.Write("Frequencies.kfd", "");

    ASSERT_EQ(Start(), StartupOutcome::Running);

    EXPECT_EQ(state.folders.AppDir, fs::canonical(install.Path()).string());
    EXPECT_TRUE(fs::is_directory(InInstall("Data")));
    EXPECT_TRUE(fs::is_directory(InInstall("SystemSounds")));
    const struct {
        const std::string& actual;
        const char* name;
    } paths[] = {
        {state.folders.DataDir, "Data"},
        {state.folders.SoundsDir, "SystemSounds"},
        {state.CustomDbPath, "Custom.csv"},
        {state.MainDbPath, "Frequencies.kfd"},
        {state.DnaDbPath, "DNA_Frequencies.kfd"},
        {state.DnaNhDbPath, "DNA_Frequencies_NH.kfd"},
        {state.MwDbPath, "MW_Frequencies.kfd"},
        {state.EncyclopediaPath, "Encyclopedia.kfd"},
        {state.SkinFile, "Skins/Vista.cjstyles"},
    };
    for (const auto& p : paths) EXPECT_EQ(p.actual, InInstall(p.name));
    EXPECT_EQ(state.UsersGuideFile, "Vorentix_Users_Guide_20210604.pdf");

    const std::vector<std::string> expected = {
        "title Quarel Vorentix 20260820",
        "skin " + InInstall("Skins/Vista.cjstyles"),
        "caption 0 Blood Purifier\r\n120 Minutes",
        "caption 1 Zapper\r\n63 Minutes",
        "caption 3 Low Power\r\nCable",
        "caption 2 High Power\r\nCable",
        "cipher",
        "databases",
        "program list",
        "encyclopedia",
    };
    EXPECT_EQ(host.steps, expected);
    EXPECT_TRUE(screen.systemBoxes.empty());
    EXPECT_TRUE(player.started.empty()); // no first-run marker, no welcome
}

TEST_F(StartupTest, FirstRunMarkerIsConsumedWithTheWelcome) {
    install.Write("Frequencies.kfd", "");
    install.Write("New.txt", "");
    install.Write("SystemSounds/WelcomeToVorentix.mp3", "mp3");

    ASSERT_EQ(Start(), StartupOutcome::Running);
    EXPECT_EQ(player.started, std::vector<std::string>{InInstall("SystemSounds/WelcomeToVorentix.mp3")});
    EXPECT_FALSE(fs::exists(InInstall("New.txt")));

    // The next start is silent.
    ASSERT_EQ(Start(), StartupOutcome::Running);
    EXPECT_EQ(player.started.size(), 1u);
}

TEST_F(StartupTest, WithoutTheMainDatabaseNothingIsDone) {
    install.Write("DNA_Frequencies.kfd", "");

    EXPECT_EQ(Start(), StartupOutcome::NotInstalled);
    ASSERT_EQ(screen.systemBoxes.size(), 1u);
    EXPECT_EQ(screen.systemBoxes[0].title, "Error");
    EXPECT_EQ(screen.systemBoxes[0].text, "Please start Vorentix from the installed directory");
    EXPECT_TRUE(host.steps.empty());
    EXPECT_FALSE(fs::exists(InInstall("Data")));
    EXPECT_FALSE(fs::exists(InInstall("SystemSounds")));
}

TEST_F(StartupTest, ASecondInstanceStopsBeforeTheCipherAndLeavesTheFirstAlone) {
    install.Write("Frequencies.kfd", "");
    install.Write("SystemSounds/VorentixAlreadyRunning.mp3", "mp3");
    SingleInstance first;
    ASSERT_TRUE(first.Acquire(install.Path()));

    EXPECT_EQ(Start(), StartupOutcome::AlreadyRunning);
    EXPECT_EQ(player.started, std::vector<std::string>{InInstall("SystemSounds/VorentixAlreadyRunning.mp3")});
    ASSERT_EQ(screen.systemBoxes.size(), 1u);
    EXPECT_EQ(screen.systemBoxes[0].text, "Vorentix is already running.");
    EXPECT_EQ(screen.systemBoxes[0].title, "Please use the 'OK' button to exit.");
    ASSERT_FALSE(host.steps.empty());
    EXPECT_EQ(host.steps.back(), "caption 2 High Power\r\nCable");
    EXPECT_TRUE(fs::is_directory(InInstall("Data"))); // the folders made before stay
    EXPECT_TRUE(first.Acquire(install.Path()));
}

TEST_F(StartupTest, ALockFileThatCannotBeTakenRefusesTheStartAndNamesIt) {
    install.Write("Frequencies.kfd", "");
    TempDir elsewhere;
    const std::string target = elsewhere.Write("profile", "the operator's own");
    const std::string lock = InInstall(kInstanceLockFile);
    const struct {
        const char* name;
        std::function<void()> plant;
        const char* reason; // "" when the reason's words are not the test's business
    } cases[] = {
        {"a link to a file", [&] { fs::create_symlink(target, lock); }, ""},
        {"a dangling link", [&] { fs::create_symlink(elsewhere.Path() + "/made", lock); }, ""},
        {"a folder", [&] { fs::create_directory(lock); }, "Is a directory"},
    };
    for (const auto& c : cases) {
        c.plant();
        try {
            Start();
            ADD_FAILURE() << c.name << ": started";
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.Number(), 75) << c.name;
            const std::string named = "Path/File access error: " + lock + " (";
            EXPECT_EQ(e.Description().rfind(named, 0), 0u) << e.Description();
            EXPECT_NE(e.Description().find(c.reason, named.size()), std::string::npos) << e.Description();
        }
        EXPECT_EQ(host.steps.back(), "caption 2 High Power\r\nCable") << c.name; // no cipher, no database
        fs::remove(lock);
    }
    EXPECT_EQ(elsewhere.Read("profile"), "the operator's own");
    EXPECT_FALSE(fs::exists(elsewhere.Path() + "/made"));
}

// Two processes on one folder: the second is refused whatever its environment, the lock goes with
// the process that held it, and another folder is another installation with a lock of its own.
TEST(SingleInstance, AnotherProcessOnTheFolderIsRefusedWhateverItsEnvironment) {
    TempDir folder, otherFolder, runtime;
    enum Child { kAcquired, kRefused, kFailed };
    const auto child = [](const std::string& appDir, const std::function<void()>& environment) {
        const pid_t pid = fork();
        if (pid == 0) {
            environment();
            try {
                SingleInstance second;
                _exit(second.Acquire(appDir) ? kAcquired : kRefused);
            } catch (const RunTimeError&) {
                _exit(kFailed);
            }
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const auto same = [] {};
    const struct {
        const char* name;
        std::function<void()> environment;
    } environments[] = {
        {"the same", same},
        {"no runtime or temporary folder",
         [] {
             unsetenv("XDG_RUNTIME_DIR");
             unsetenv("TMPDIR");
         }},
        {"folders of its own",
         [&runtime] {
             setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
             setenv("TMPDIR", runtime.Path().c_str(), 1);
         }},
    };

    {
        SingleInstance first;
        ASSERT_TRUE(first.Acquire(folder.Path()));
        for (const auto& e : environments) EXPECT_EQ(child(folder.Path(), e.environment), kRefused) << e.name;
        EXPECT_EQ(child(otherFolder.Path(), same), kAcquired);

        struct stat lock {};
        ASSERT_EQ(::lstat((folder.Path() + "/" + kInstanceLockFile).c_str(), &lock), 0);
        EXPECT_TRUE(S_ISREG(lock.st_mode));
        EXPECT_EQ(lock.st_mode & 07777, 0600u);
        EXPECT_TRUE(fs::is_empty(runtime.Path()));
    }
    EXPECT_EQ(child(folder.Path(), same), kAcquired);
}

TEST(SingleInstance, ALockTheUserMayNotWriteRefusesTheStartAsOrdinaryUser) {
    VX_SKIP_UNDER_ROOT();
    const struct {
        const char* name;
        std::function<void(const TempDir&)> make;
    } cases[] = {
        {"a folder the user may not write", [](const TempDir& dir) { fs::permissions(dir.Path(), fs::perms(0555)); }},
        {"a lock file the user may not write",
         [](const TempDir& dir) { fs::permissions(dir.Write(kInstanceLockFile, ""), fs::perms(0444)); }},
    };
    for (const auto& c : cases) {
        TempDir folder;
        c.make(folder);
        SingleInstance instance;
        try {
            instance.Acquire(folder.Path());
            ADD_FAILURE() << c.name << ": acquired";
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.Number(), 70) << c.name;
            EXPECT_EQ(e.Description(), "Permission denied: " + folder.Path() + "/" + kInstanceLockFile) << c.name;
        }
    }
}

} // namespace
} // namespace vx
