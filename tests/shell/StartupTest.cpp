#include "shell/Startup.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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
    StartupOutcome Start(SingleInstance::LockCall lock = ::flock) {
        host.steps.clear();
        SingleInstance instance(lock);
        return RunStartup(state, {screen, log, prompts, instance, host});
    }
    std::string InInstall(const std::string& name) const { return (fs::canonical(install.Path()) / name).string(); }
    // A start that the lock file refuses: the file error names the lock and the reason, and
    // nothing after the captions (no cipher, no database) was done.
    void ExpectRefusedByTheLock(const char* name, const char* reason) {
        const std::string lock = InInstall(kInstanceLockFile);
        try {
            Start();
            ADD_FAILURE() << name << ": started";
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.Number(), 75) << name;
            const std::string named = "Path/File access error: " + lock + " (";
            EXPECT_EQ(e.Description().rfind(named, 0), 0u) << e.Description();
            EXPECT_NE(e.Description().find(reason, named.size()), std::string::npos) << e.Description();
        }
        EXPECT_EQ(host.steps.back(), "caption 2 High Power\r\nCable") << name;
    }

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

// flock as the Linux NFS client makes it: a POSIX write lock over the whole file, which needs a
// descriptor open for writing (EBADF otherwise), held by the open file as flock's lock is.
int NfsFlock(int fd, int operation) {
    struct flock lock {};
    lock.l_type = (operation & LOCK_UN) ? F_UNLCK : (operation & LOCK_EX) ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
    if (errno == EACCES || errno == EAGAIN) errno = EWOULDBLOCK;
    return -1;
}

TEST_F(StartupTest, ASecondInstanceStopsBeforeTheCipherAndLeavesTheFirstAlone) {
    install.Write("Frequencies.kfd", "");
    install.Write("SystemSounds/VorentixAlreadyRunning.mp3", "mp3");
    const struct {
        const char* name;
        SingleInstance::LockCall lock;
    } locks[] = {{"flock", ::flock}, {"flock as on NFS", NfsFlock}};
    for (const auto& l : locks) {
        SCOPED_TRACE(l.name);
        player.started.clear();
        screen.systemBoxes.clear();
        SingleInstance first(l.lock);
        ASSERT_TRUE(first.Acquire(install.Path()));

        EXPECT_EQ(Start(l.lock), StartupOutcome::AlreadyRunning);
        EXPECT_EQ(player.started, std::vector<std::string>{InInstall("SystemSounds/VorentixAlreadyRunning.mp3")});
        ASSERT_EQ(screen.systemBoxes.size(), 1u);
        EXPECT_EQ(screen.systemBoxes[0].text, "Vorentix is already running.");
        EXPECT_EQ(screen.systemBoxes[0].title, "Please use the 'OK' button to exit.");
        ASSERT_FALSE(host.steps.empty());
        EXPECT_EQ(host.steps.back(), "caption 2 High Power\r\nCable");
        EXPECT_TRUE(fs::is_directory(InInstall("Data"))); // the folders made before stay
        EXPECT_TRUE(first.Acquire(install.Path()));
    }
}

TEST_F(StartupTest, ALockFileThatCannotBeTakenRefusesTheStartAndNamesIt) {
    install.Write("Frequencies.kfd", "");
    TempDir elsewhere;
    const std::string target = elsewhere.Write("profile", "the operator's own");
    const std::string lock = InInstall(kInstanceLockFile);
    const struct {
        const char* name;
        std::function<void()> plant;
        const char* reason;
    } cases[] = {
        {"a link to a file", [&] { fs::create_symlink(target, lock); }, "Is a link, not a lock file"},
        {"a dangling link", [&] { fs::create_symlink(elsewhere.Path() + "/made", lock); }, "Is a link, not a lock file"},
        {"a folder", [&] { fs::create_directory(lock); }, "Is a directory"},
        // a read-only open of a FIFO waits for a writer: the start must not hang on one (if it
        // does, the alarm ends the test)
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); }, "Is not a plain file"},
    };
    ::alarm(10);
    for (const auto& c : cases) {
        c.plant();
        ExpectRefusedByTheLock(c.name, c.reason);
        fs::remove(lock);
    }
    ::alarm(0);
    EXPECT_EQ(elsewhere.Read("profile"), "the operator's own");
    EXPECT_FALSE(fs::exists(elsewhere.Path() + "/made"));
}

// A FIFO that this user may read but not write: the read-only open, where a writer is awaited,
// is the one that meets it (root's read-write open never gets there).
TEST_F(StartupTest, AFifoTheUserMayOnlyReadInPlaceOfTheLockRefusesTheStartAsOrdinaryUser) {
    VX_SKIP_UNDER_ROOT();
    install.Write("Frequencies.kfd", "");
    ASSERT_EQ(::mkfifo(InInstall(kInstanceLockFile).c_str(), 0444), 0);
    ::alarm(10); // a start that hangs on the FIFO ends the test here
    ExpectRefusedByTheLock("a read-only FIFO", "Is not a plain file");
    ::alarm(0);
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
        EXPECT_TRUE(fs::is_empty(runtime.Path()));
    }
    EXPECT_EQ(child(folder.Path(), same), kAcquired);
}

// Every user who may start the program in the folder can open the lock file: 0644 whatever the
// umask, also when a start of an earlier version left it private.
TEST(SingleInstance, TheLockFileIsReadableByEveryUserWhateverTheUmask) {
    const struct {
        const char* name;
        mode_t umask;
        int existingMode; // -1: no lock file yet
    } cases[] = {
        {"made under umask 077", 077, -1},
        {"left private by an earlier start", 022, 0600},
        {"left unreadable to the others", 077, 0640},
    };
    for (const auto& c : cases) {
        TempDir folder;
        const std::string lock = folder.Path() + "/" + kInstanceLockFile;
        if (c.existingMode >= 0) fs::permissions(folder.Write(kInstanceLockFile, ""), fs::perms(c.existingMode));
        const mode_t before = ::umask(c.umask);
        SingleInstance instance;
        const bool acquired = instance.Acquire(folder.Path());
        ::umask(before);
        EXPECT_TRUE(acquired) << c.name;
        struct stat file {};
        ASSERT_EQ(::lstat(lock.c_str(), &file), 0) << c.name;
        EXPECT_TRUE(S_ISREG(file.st_mode)) << c.name;
        EXPECT_EQ(file.st_mode & 07777, 0644u) << c.name;
    }
}

// A file of the user's own that is linked in place of the lock file (by someone who may plant
// links in the folder) is locked, but keeps its mode and its content: the lock shows no file.
TEST(SingleInstance, AFileLinkedInPlaceOfTheLockKeepsItsMode) {
    TempDir folder, elsewhere;
    const std::string own = elsewhere.Write("own", "the operator's own");
    fs::permissions(own, fs::perms(0600));
    fs::create_hard_link(own, folder.Path() + "/" + kInstanceLockFile);

    SingleInstance instance;
    EXPECT_TRUE(instance.Acquire(folder.Path()));
    EXPECT_EQ(fs::status(own).permissions(), fs::perms(0600));
    EXPECT_EQ(elsewhere.Read("own"), "the operator's own");
}

// What Acquire gives in a child process once setUp has made its world (it returns what went wrong
// doing that, or ""): "acquired", "refused" or the description of its error.
std::string AcquireInAChild(const std::string& appDir, const std::function<std::string()>& setUp) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "no pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::string result = setUp();
        if (result.empty()) {
            try {
                SingleInstance instance;
                result = instance.Acquire(appDir) ? "acquired" : "refused";
            } catch (const RunTimeError& e) {
                result = e.Description();
            }
        }
        const ssize_t written = ::write(pipeFds[1], result.data(), result.size());
        _exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string result;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return result;
}

std::string AcquireAsAnotherUser(const std::string& appDir) {
    return AcquireInAChild(appDir, [] {
        constexpr uid_t kOtherUser = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0)
            return std::string("cannot become another user");
        return std::string();
    });
}

// A folder that two users start the program in: the lock file one made is the other's lock too,
// and a private lock of another user, as earlier versions made it, is refused with its name.
TEST(SingleInstance, TheLockThatOneUserMadeIsTakenByAnotherAsTwoUsers) {
    if (::geteuid() != 0) GTEST_SKIP() << "acting as two users needs root";
    TempDir folder;
    fs::permissions(folder.Path(), fs::perms(0755));
    const std::string lock = folder.Path() + "/" + kInstanceLockFile;
    {
        SingleInstance first;
        ASSERT_TRUE(first.Acquire(folder.Path()));
        EXPECT_EQ(AcquireAsAnotherUser(folder.Path()), "refused");
    }
    EXPECT_EQ(AcquireAsAnotherUser(folder.Path()), "acquired");

    fs::permissions(lock, fs::perms(0600));
    EXPECT_EQ(AcquireAsAnotherUser(folder.Path()), "Permission denied: " + lock);
}

// An installation on a read-only file system (a read-only mount of a shared folder): the lock file
// that is there is opened read-only and taken; none can be made there.
TEST(SingleInstance, OnAReadOnlyFileSystemTheLockFileThereIsTaken) {
    if (::geteuid() != 0) GTEST_SKIP() << "a mount of its own needs root";
    TempDir withLock, without;
    withLock.Write(kInstanceLockFile, "");
    const auto readOnly = [](const std::string& folder) {
        return [folder] {
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
                return std::string("no read-only mount: ") + std::strerror(errno);
            return std::string();
        };
    };
    const std::string taken = AcquireInAChild(withLock.Path(), readOnly(withLock.Path()));
    if (taken.starts_with("no read-only mount")) GTEST_SKIP() << taken;
    EXPECT_EQ(taken, "acquired");
    EXPECT_EQ(AcquireInAChild(without.Path(), readOnly(without.Path())),
              "Path/File access error: " + without.Path() + "/" + kInstanceLockFile + " (Read-only file system)");
}

TEST(SingleInstance, ALockTheUserMayReadIsTakenAndAnyOtherRefusesTheStartAsOrdinaryUser) {
    VX_SKIP_UNDER_ROOT();
    const struct {
        const char* name;
        std::function<void(const TempDir&)> make;
        bool acquired;
    } cases[] = {
        {"a lock file the user may only read",
         [](const TempDir& dir) { fs::permissions(dir.Write(kInstanceLockFile, ""), fs::perms(0444)); }, true},
        {"a folder the user may not write", [](const TempDir& dir) { fs::permissions(dir.Path(), fs::perms(0555)); },
         false},
        {"a lock file the user may not read",
         [](const TempDir& dir) { fs::permissions(dir.Write(kInstanceLockFile, ""), fs::perms(0200)); }, false},
    };
    for (const auto& c : cases) {
        TempDir folder;
        c.make(folder);
        SingleInstance instance;
        try {
            const bool acquired = instance.Acquire(folder.Path());
            EXPECT_TRUE(acquired && c.acquired) << c.name << (acquired ? ": acquired" : ": taken as running");
        } catch (const RunTimeError& e) {
            EXPECT_FALSE(c.acquired) << c.name << ": " << e.Description();
            EXPECT_EQ(e.Number(), 70) << c.name;
            EXPECT_EQ(e.Description(), "Permission denied: " + folder.Path() + "/" + kInstanceLockFile) << c.name;
        }
    }
}

} // namespace
} // namespace vx
