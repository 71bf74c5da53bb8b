/*
 * Drives the whole application on a temporary installation folder. ApplicationTest builds it with
 * the recording prompt player and launcher and an endProcess hook that collects exit codes, then
 * checks start-up outcomes, menus, the exit question and the missing user's guide. Modal waits are
 * answered from inside the wait, through WhenWaiting or a timer that polls for the active message
 * box. EndAtOnceTest runs generator operations in a death-test child against a simulated generator
 * and checks that a Yes to the exit question ends the process before another command reaches it.
 */
#include "support/Recorders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "shell/SingleInstance.h"
#include "TestInstallation.h"
#include "WindowHelpers.h"
#include "generator/Transfer.h"
#include "support/CheckedSimulator.h"
#include "ui/Application.h"
#include "ui/MainWindow.h"
#include "ui/MemorySlotWindow.h"
#include "ui/MessageWindows.h"
#include "ui/QtScreen.h"
#include "ui/Widgets.h"

namespace vx {
namespace {

using test::Named;
using test::WhenWaiting;

namespace fs = std::filesystem;

// An application on a temporary installation folder, made the current folder for the test.
class ApplicationTest : public ::testing::Test {
protected:
    // Relative paths of the application resolve in the temporary folder; the prompt files need
    // only exist, since the recording player never plays them.
    ApplicationTest() : before_(fs::current_path()) {
        fs::current_path(install.Path());
        for (const char* prompt : {"Exit.mp3", "No.mp3", "WelcomeToVorentix.mp3", "VorentixAlreadyRunning.mp3"})
            install.Write(std::string("SystemSounds/") + prompt, "mp3");
    }
    // The body runs before the members are destroyed, so the earlier folder is current again
    // before install removes the temporary one.
    ~ApplicationTest() override { fs::current_path(before_); }

    // Writes an empty main database and the skin; tests that skip this see start-up without them.
    void Install() {
        install.Write("Frequencies.kfd", "");
        install.Write("Skins/Vista.cjstyles", "QLabel { color: #004040; }\n");
    }
    std::unique_ptr<Application> Make() {
        ApplicationOptions options;
        options.player = &player;
        options.launcher = &launcher;
        // The hook records the code instead of ending, so a Yes to the exit question shows up as a
        // 0 in ends.
        options.endProcess = [this](int code) { ends.push_back(code); };
        return std::make_unique<Application>(options);
    }
    Application& App() {
        // Made on first use, so tests that only look at the windows never call Start.
        if (!app_) app_ = Make();
        return *app_;
    }
    // Starts, answering the system message boxes that come meanwhile.
    int Start() {
        QTimer watch;
        // The timer fires inside the event loop that a modal box runs. Every 10 ms it records and
        // accepts whatever message box is the active modal widget, so Start returns instead of
        // waiting on it.
        QObject::connect(&watch, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes.push_back({box->windowTitle(), box->text()});
                box->accept();
            }
        });
        watch.start(10);
        return App().Start();
    }
    std::vector<std::string> PromptNames() const {
        std::vector<std::string> names;
        // Keeps what follows the last '/', e.g. ".../SystemSounds/Exit.mp3" gives "Exit.mp3"; with
        // no '/', rfind gives npos and npos + 1 wraps to 0, so the whole path is kept.
        for (const auto& path : player.started) names.push_back(path.substr(path.rfind('/') + 1));
        return names;
    }
    // Answers the exit question with the button, from inside its wait.
    void Answer(const char* button) {
        // The click has to come from inside the question's wait, because the exit request does not
        // return until the question is answered.
        WhenWaiting([this, button] { Named<QPushButton>(App().Screen().Question(), button)->click(); });
    }

    test::TempDir install;
    test::RecordingPromptPlayer player;
    test::RecordingLauncher launcher;
    std::vector<int> ends;
    std::vector<std::pair<QString, QString>> boxes; // title, text

private:
    fs::path before_;
    std::unique_ptr<Application> app_;
};

TEST_F(ApplicationTest, StartsInAnInstallationFolder) {
    Install();
    // Start is expected to remove this file from the installation folder (checked below).
    install.Write("New.txt", "");

    ASSERT_EQ(Start(), 0);
    MainWindow& main = App().Main();
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Quarel Vorentix 20260820"));
    // A fixed border: the window can be minimised and closed, not maximised.
    EXPECT_FALSE(main.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(main.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(main.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    const char* captions[4] = {"Blood Purifier\n120 Minutes", "Zapper\n63 Minutes", "High Power\nCable",
                               "Low Power\nCable"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(main.ui().Label6[i]->text(), QString::fromLatin1(captions[i]));
    EXPECT_TRUE(fs::is_directory(install.Path() + "/Data"));
    EXPECT_TRUE(fs::is_directory(install.Path() + "/SystemSounds"));
    EXPECT_FALSE(fs::exists(install.Path() + "/New.txt"));
    EXPECT_EQ(PromptNames(), std::vector<std::string>{"WelcomeToVorentix.mp3"});
    EXPECT_TRUE(App().State().Crypt.HasCryptObject()); // made, and its tables checked, before any line
    EXPECT_EQ(main.styleSheet(), QStringLiteral("QLabel { color: #004040; }\n"));
    EXPECT_EQ(App().Screen().Message().styleSheet(), main.styleSheet());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ApplicationTest, WithoutTheMainDatabaseTheProcessEndsWithAnError) {
    // Without Install there is no main database, so start stops with kExitNotInstalled after one
    // Error box and never shows the main window.
    EXPECT_EQ(Start(), kExitNotInstalled);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, QStringLiteral("Error"));
    EXPECT_EQ(boxes[0].second, QStringLiteral("Please start Vorentix from the installed directory"));
    EXPECT_FALSE(App().Main().isVisible());
}

TEST_F(ApplicationTest, ASecondInstanceIsRefused) {
    Install();
    // This holds the instance lock on the same folder, so the application's start finds itself a
    // second instance.
    SingleInstance first;
    ASSERT_TRUE(first.Acquire(install.Path()));

    EXPECT_EQ(Start(), kExitAlreadyRunning);
    EXPECT_EQ(PromptNames(), std::vector<std::string>{"VorentixAlreadyRunning.mp3"});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, QStringLiteral("Please use the 'OK' button to exit."));
    EXPECT_EQ(boxes[0].second, QStringLiteral("Vorentix is already running."));
    EXPECT_FALSE(App().Main().isVisible());
}

TEST_F(ApplicationTest, ALockThatCannotBeTakenEndsTheStartWithTheFileAndTheReason) {
    Install();
    test::TempDir elsewhere;
    // The lock file's name is a link to a path that does not exist in another folder. The start
    // must fail and name the lock path with a reason in parentheses, and the file must not be
    // created through the link.
    fs::create_symlink(elsewhere.Path() + "/lock", install.Path() + "/" + kInstanceLockFile);

    EXPECT_EQ(Start(), kExitStartupFailed);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, QStringLiteral("Error"));
    const std::string named = "Path/File access error: " + install.Path() + "/" + kInstanceLockFile + " (";
    EXPECT_TRUE(boxes[0].second.startsWith(QString::fromStdString(named))) << boxes[0].second.toStdString();
    EXPECT_FALSE(App().Main().isVisible());
    EXPECT_FALSE(fs::exists(elsewhere.Path() + "/lock"));
}

TEST_F(ApplicationTest, AMissingSkinLeavesTheDefaultLookAndOneLogLine) {
    // Only the main database is written, so the skin is missing, yet the start still succeeds.
    install.Write("Frequencies.kfd", "");

    ASSERT_EQ(Start(), 0);
    EXPECT_TRUE(App().Main().styleSheet().isEmpty());
    std::ifstream log(install.Path() + "/Data/Error.log");
    std::string line;
    ASSERT_TRUE(std::getline(log, line));
    // The log names the skin under the canonical form of the folder, and exactly one line is
    // expected.
    EXPECT_EQ(line.rfind("Error in LoadSkin  " + fs::canonical(install.Path()).string() + "/Skins/Vista.cjstyles, ", 0), 0u)
        << line;
    EXPECT_FALSE(std::getline(log, line));
}

// The encyclopedia only adds texts to a search: one that cannot be read leaves the start going,
// with no box, its status window gone and a log line that says why.
TEST_F(ApplicationTest, AnEncyclopediaThatCannotBeReadCostsOnlyItself) {
    Install();
    fs::create_symlink("/proc/self/mem", install.Path() + "/Encyclopedia.kfd"); // its first read fails

    ASSERT_EQ(Start(), 0);
    EXPECT_TRUE(App().Main().isVisible());
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(App().Screen().Status(StatusWindow::Splash).isVisible());
    std::ifstream log(install.Path() + "/Data/Error.log");
    std::string line;
    ASSERT_TRUE(std::getline(log, line));
    const std::string path = fs::canonical(install.Path()).string() + "/Encyclopedia.kfd";
    EXPECT_EQ(line.rfind("Error in " + path + "  LineFile, Device I/O error: " + path + " (Input/output error)", 0), 0u)
        << line;
    EXPECT_FALSE(std::getline(log, line));
}

TEST_F(ApplicationTest, MenusCarryTheirCaptionsAndTheSwitchedOffItemsAreGreyed) {
    MainWindow& main = App().Main();
    const struct {
        const char* name;
        const char* caption; // nullptr for a separator
        bool enabled;
    } items[] = {
        {"mnuFile", "&File", true},
        {"mnuExit", "E&xit", true},
        {"mnuPrograms", "&Programs", true},
        {"mnuNewProgram", "New", true},
        {"mnuRefreshDatabase", "Refresh", true},
        {"mnuUtils", "&Utils", true},
        {"mnuInstallDrivers", "Install Drivers", true},
        {"mnuFileBar1", nullptr, true},
        {"mnuFirmwarev1Instructions", "Vorentix 1 Firmware Upgrade Instructions", true},
        {"mnuUpdateV1Firmware", "Vorentix 1 Firmware Upgrade", true},
        {"mnuUtilsBar2", nullptr, false},
        {"mnuFirmwarev2Instructions", "Vorentix 2 Firmware Upgrade Instructions", false},
        {"mnuUpdateV2Firmware", "Vorentix 2 Firmware Upgrade", false},
        {"mnuSaveVorentixMemory", "Save Vorentix 2 Memory", false},
        {"mnuEraseVorentix", "Erase Vorentix 2", false},
        {"mnuFileBar3", nullptr, true},
        {"mnuTestReport", "Test Report", true},
        {"mnuHelp", "&Help", true},
        {"mnuUsersGuide", "User's Guide", true},
    };
    // Every action that exists must be visible, its enabled state must match the table, and the
    // entries with no caption must be separators.
    for (const auto& item : items) {
        QAction* action = Named<QAction>(main, item.name);
        if (!action) continue;
        EXPECT_TRUE(action->isVisible()) << item.name;
        EXPECT_EQ(action->isEnabled(), item.enabled) << item.name;
        if (item.caption) EXPECT_EQ(action->text(), QString::fromUtf8(item.caption)) << item.name;
        else EXPECT_TRUE(action->isSeparator()) << item.name;
    }
    EXPECT_EQ(Named<QAction>(main, "mnuExit")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
}

TEST_F(ApplicationTest, NoToTheExitQuestionCarriesOn) {
    Install();
    ASSERT_EQ(Start(), 0);
    MainWindow& main = App().Main();

    bool asked = false;
    // Runs in the question's wait: it records whether the question has the expected text and
    // presses Command2 (No). close() then returns with the window still shown, after Exit.mp3 and
    // then No.mp3.
    WhenWaiting([&] {
        asked = Named<QLabel>(App().Screen().Question(), "Label1")->text() == QStringLiteral("Are you sure you want to exit?");
        Named<QPushButton>(App().Screen().Question(), "Command2")->click();
    });
    main.close(); // the close box
    EXPECT_TRUE(asked);
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(App().Screen().Question().isVisible());
    EXPECT_EQ(PromptNames(), (std::vector<std::string>{"Exit.mp3", "No.mp3"}));
    EXPECT_TRUE(ends.empty());
}

TEST_F(ApplicationTest, CtrlQAsksAndYesShutsDown) {
    Install();
    ASSERT_EQ(Start(), 0);
    MainWindow& main = App().Main();
    // The window must be active for the key click to reach its Ctrl+Q shortcut.
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    // Registered before the key click, because the click does not return until the question is
    // answered.
    Answer("Command1");
    QTest::keyClick(&main, Qt::Key_Q, Qt::ControlModifier);

    SplashForm& splash = App().Screen().Status(StatusWindow::Splash);
    EXPECT_EQ(Named<QLabel>(splash, "Label1_0")->text(), QStringLiteral("Exiting Vorentix"));
    EXPECT_EQ(Named<QLabel>(splash, "Label1_1")->text(), QString());
    EXPECT_EQ(player.releases, 1);
    // After Yes, the splash shows the exit text, the player is released once and ends holds 0 from
    // the hook instead of the process ending.
    EXPECT_EQ(App().State().Generator.ReplyTimeout, 1.0f);
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(ends, std::vector<int>{0});
    EXPECT_EQ(PromptNames(), std::vector<std::string>{"Exit.mp3"});
}

// A second exit request while the question waits asks again from inside the first wait.
TEST_F(ApplicationTest, NestedExitQuestions) {
    const struct {
        const char* innerButton;
        std::vector<std::string> prompts;
        std::vector<int> ends;
    } cases[] = {
        {"Command2", {"Exit.mp3", "Exit.mp3", "No.mp3", "No.mp3"}, {}}, // No returns through both
        {"Command1", {"Exit.mp3", "Exit.mp3"}, {0}},                     // Yes ends from the inner one
    };
    Install();
    for (const auto& c : cases) {
        // The player and ends belong to the fixture, so each case starts from empty records.
        player.started.clear();
        ends.clear();
        const auto app = Make(); // a shutdown cannot be taken back: one application per case
        ASSERT_EQ(app->Start(), 0);
        QAction* exit = Named<QAction>(app->Main(), "mnuExit");
        // The outer handler runs in the first question's wait. It registers the inner answer, then
        // triggers exit again, which opens a second question and waits; the inner button answers
        // that one. With No both questions return, so four prompts play; with Yes the inner
        // question ends things and the outer question never plays No.
        WhenWaiting([&] {
            WhenWaiting([&] { Named<QPushButton>(app->Screen().Question(), c.innerButton)->click(); });
            exit->trigger();
        });
        exit->trigger();
        EXPECT_EQ(PromptNames(), c.prompts);
        EXPECT_EQ(ends, c.ends);
    }
}

TEST_F(ApplicationTest, AMissingUsersGuideIsNamed) {
    Install();
    ASSERT_EQ(Start(), 0);
    QString shown;
    // The message window must show the missing guide's path with the sad face, and the launcher
    // must receive no document.
    WhenWaiting([&] {
        MsgForm& window = App().Screen().Message();
        shown = Named<QLabel>(window, "Label1")->text();
        EXPECT_TRUE(Named(window, "Image1_0")->isVisible()); // sad
        Named<QPushButton>(window, "Command1")->click();
    });
    Named<QAction>(App().Main(), "mnuUsersGuide")->trigger();
    EXPECT_EQ(shown, QString::fromStdString(fs::canonical(install.Path()).string() +
                                            "/Vorentix_Users_Guide_20210604.pdf not found"));
    EXPECT_TRUE(launcher.documents.empty());
}

// A Yes to the exit question ends the process there and then, also when the question came in a
// turn that a long operation gave the window system: nothing more reaches the generator. The end
// is the real one, so each case runs in a child process; there the simulated generator writes
// every command it receives to the error output, and the test writes "answered Yes" when it
// answers, so no command may follow that line.
class EndAtOnceTest : public ::testing::Test {
protected:
    EndAtOnceTest() : generator_(Generator()) {
        ApplicationOptions options = installation.Options();
        // With no hook, Yes ends this process for real, which the death test observes.
        options.endProcess = nullptr;
        app_ = installation.ApplicationWithGenerator(generator_.PortEntry(3), options);
    }
    static sim::Options Generator() {
        sim::Options o;
        o.behaviour.model = 2;
        o.behaviour.firmware = "200";
        o.log = [](const std::string& line) {
            // Only the lines that start with "<- " (the commands the generator received) reach the
            // error output, where they can be matched against the "answered Yes" marker.
            if (line.rfind("<- ", 0) == 0) std::fprintf(stderr, "%s\n", line.c_str());
        };
        return o;
    }
    // Starts the operation and, at the first of its turns at which the status window shows the
    // line and the progress value, asks to exit and answers Yes.
    void ExitDuring(const std::function<void()>& operation, const char* line, int progress) {
        ASSERT_EQ(app_->Start(), 0);
        SplashForm& status = app_->Screen().Status(StatusWindow::SplashProgress);
        // At the first turn where the status window shows both the line and the progress value,
        // the action asks to exit from inside that turn.
        test::AtTurnWhen(
            [&status, line, progress] {
                return Named<QLabel>(status, "Label1_0")->text() == QString::fromLatin1(line) &&
                       Named<QProgressBar>(status, "ProgressBar1")->value() == progress;
            },
            [this] {
                // The marker is printed before the click, so any command sent after the Yes
                // appears after it on the error output.
                WhenWaiting([this] {
                    std::fprintf(stderr, "answered Yes\n");
                    Named<QPushButton>(app_->Screen().Question(), "Command1")->click();
                });
                Named<QAction>(app_->Main(), "mnuExit")->trigger();
            },
            &app_->Main());
        operation();
    }

    test::TestInstallation installation; // first: the current folder while the rest lives
    test::CheckedSimulator generator_;
    std::unique_ptr<Application> app_;
};

TEST_F(EndAtOnceTest, YesInATurnOfAGeneratorOperationEndsTheProcessThere) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // the child needs the simulator's thread
    // Connects to the simulated generator, gives every one of kSlotCount slots a row, queues the
    // store commands with a program name and clicks the slot window's image to start saving; the
    // status reaches "Saving Program ..." at progress 3.
    const auto store = [this] {
        ASSERT_TRUE(app_->Link().Search().ConnectGenerator());
        MemorySlots& memory = app_->State().Slots;
        for (int s = 1; s <= kSlotCount; ++s) memory.SlotRows.push_back(SlotRow(s, ""));
        memory.StoreQueue = {":w09=0,", ":w07=0,", ":w08=0,", ":w10=1,", ":w11=0,1,", ":w12=", ":w13=180,"};
        memory.FreqStrn = ":w12=57,";
        memory.QueuedForPort = app_->State().Generator.PortIndex;
        memory.NewName = "Flu";
        auto* window = Named<MemorySlotWindow>(app_->Main(), "LoadVXMemory");
        window->Present();
        QTest::mouseClick(Named(*window, "Image1"), Qt::LeftButton);
    };
    const struct {
        const char* name;
        std::function<void()> operation;
        const char* line;
        int progress;
    } cases[] = {
        {"store", store, "Saving Program ...", 3},
        {"test report", [this] { Named<QAction>(app_->Main(), "mnuTestReport")->trigger(); }, "Creating Report ...", 0},
        {"preset", [this] { QTest::mouseClick(app_->Main().ui().Image1[kBloodPurifier], Qt::LeftButton); },
         "Reading Vorentix Memory", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case's statement runs in its own child, so the one app_ starts afresh every time.
        // The pattern requires exit code 0 and no '<' after the "answered Yes" line up to the end
        // of the output, which means no "<- " command followed the Yes.
        EXPECT_EXIT(ExitDuring(c.operation, c.line, c.progress), ::testing::ExitedWithCode(0), "answered Yes\n[^<]*$");
    }
}

} // namespace
} // namespace vx
