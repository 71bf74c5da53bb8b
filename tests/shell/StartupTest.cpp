#include "shell/Startup.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ManualClock.h"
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
        SingleInstance instance(lockPath);
        return RunStartup(state, {screen, log, prompts, instance, host});
    }
    std::string InInstall(const std::string& name) const { return (fs::canonical(install.Path()) / name).string(); }

    TempDir install;
    TempDir runtime;
    ShellState state;
    test::ScriptedScreen screen;
    test::ManualClock clock;
    ErrorLog log{state.folders, clock, screen};
    test::RecordingPromptPlayer player;
    Prompts prompts{state.folders, player, log};
    std::string lockPath = runtime.Path() + "/vorentix.lock";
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
    SingleInstance first(lockPath);
    ASSERT_TRUE(first.Acquire());

    EXPECT_EQ(Start(), StartupOutcome::AlreadyRunning);
    EXPECT_EQ(player.started, std::vector<std::string>{InInstall("SystemSounds/VorentixAlreadyRunning.mp3")});
    ASSERT_EQ(screen.systemBoxes.size(), 1u);
    EXPECT_EQ(screen.systemBoxes[0].text, "Vorentix is already running.");
    EXPECT_EQ(screen.systemBoxes[0].title, "Please use the 'OK' button to exit.");
    ASSERT_FALSE(host.steps.empty());
    EXPECT_EQ(host.steps.back(), "caption 2 High Power\r\nCable");
    EXPECT_TRUE(fs::is_directory(InInstall("Data"))); // the folders made before stay
    EXPECT_TRUE(first.Acquire());
}

// The lock is seen across processes, and it goes with the process that held it.
TEST(SingleInstance, AnotherProcessSeesTheLockUntilItsHolderEnds) {
    TempDir runtime;
    const std::string path = runtime.Path() + "/vorentix.lock";
    const auto childAcquires = [&path] {
        const pid_t pid = fork();
        if (pid == 0) {
            SingleInstance second(path);
            _exit(second.Acquire() ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };

    {
        SingleInstance first(path);
        ASSERT_TRUE(first.Acquire());
        EXPECT_FALSE(childAcquires());
    }
    EXPECT_TRUE(childAcquires());
}

} // namespace
} // namespace vx
