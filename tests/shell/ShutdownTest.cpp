/*
 * Checks the exit flow. mnuExit_Click plays the exit prompt and asks the question. A Yes shows the
 * exiting status, releases the player, sets the reply timeout to 1.0, unloads the forms and ends
 * the process. Any other answer plays the no prompt and carries on. RecordingShutdownHost stands
 * in for the last two steps and records their order. The fixture's Shutdown shares the screen,
 * prompts and log from env.
 */
#include "shell/Shutdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/RunTimeError.h"
#include "support/Recorders.h"
#include "support/TempErrorLog.h"

namespace vx {
namespace {

class RecordingShutdownHost final : public ShutdownHost {
public:
    void UnloadAllForms() override {
        steps.push_back("unload");
        // The step is recorded before the throw, so the test can show that ending still follows a
        // failed unload.
        if (failUnload) throw RunTimeError(91, "Main", "Object variable not set");
    }
    void EndProcess() override { steps.push_back("end"); }
    std::vector<std::string> steps;
    bool failUnload = false;
};

// The file names of the prompts played, in order.
std::vector<std::string> PromptNames(const test::RecordingPromptPlayer& player) {
    std::vector<std::string> names;
    // Keeps the text after the last slash. A path with no slash is kept whole, because npos plus
    // one wraps to zero.
    for (const auto& path : player.started) names.push_back(path.substr(path.rfind('/') + 1));
    return names;
}

class ShutdownTest : public ::testing::Test {
protected:
    ShutdownTest() {
        // Only the exit and no prompts exist, so these are the only prompts a test can record.
        for (const char* name : {"Exit.mp3", "No.mp3"}) env.dir.Write(std::string("SystemSounds/") + name, "mp3");
    }

    test::TempErrorLog env;
    test::ScriptedScreen& screen = env.screen;
    test::RecordingPromptPlayer player;
    vx::Prompts prompts{env.folders, player, env.log};
    RecordingShutdownHost host;
    // Shutdown is built from this variable, and the Yes test expects it to read 1.0 afterwards.
    float replyTimeout = 0.4f;
    Shutdown shutdown{screen, prompts, env.log, host, replyTimeout};
};

TEST_F(ShutdownTest, YesShowsTheExitingStatusReleasesThePlayerAndEnds) {
    screen.answers = {"Yes"};
    shutdown.mnuExit_Click();

    EXPECT_EQ(screen.questions, std::vector<std::string>{"Are you sure you want to exit?"});
    EXPECT_EQ(screen.faces, std::vector<Face>{Face::Happy});
    EXPECT_EQ((screen.statusLines[{StatusWindow::Splash, 0}]), "Exiting Vorentix");
    EXPECT_EQ((screen.statusLines[{StatusWindow::Splash, 1}]), "");
    EXPECT_TRUE(screen.shown[StatusWindow::Splash]);
    EXPECT_EQ(player.releases, 1);
    EXPECT_EQ(replyTimeout, 1.0f);
    EXPECT_EQ(host.steps, (std::vector<std::string>{"unload", "end"}));
    EXPECT_EQ(PromptNames(player), std::vector<std::string>{"Exit.mp3"});
}

TEST_F(ShutdownTest, AnyOtherAnswerCarriesOn) {
    // Both No and an empty reply carry on. Each round plays exit then no, and Started stays false.
    for (const char* answer : {"No", ""}) {
        screen.answers = {answer};
        shutdown.mnuExit_Click();
    }
    EXPECT_EQ(PromptNames(player), (std::vector<std::string>{"Exit.mp3", "No.mp3", "Exit.mp3", "No.mp3"}));
    EXPECT_TRUE(host.steps.empty());
    EXPECT_FALSE(shutdown.Started());
    EXPECT_EQ(player.releases, 0);
}

// A second exit request while the question is open asks again from inside the first.
TEST_F(ShutdownTest, NestedQuestions) {
    const struct {
        std::vector<std::string> answers; // inner first, then outer
        std::vector<std::string> prompts;
        std::vector<std::string> steps;
    } cases[] = {
        {{"No", "No"}, {"Exit.mp3", "Exit.mp3", "No.mp3", "No.mp3"}, {}},
        {{"Yes", "Yes"}, {"Exit.mp3", "Exit.mp3"}, {"unload", "end"}}, // ends from the inner one, once
    };
    for (const auto& c : cases) {
        // Each case builds its own host, player, prompts and Shutdown, so no state carries into
        // the next case; only the screen is shared.
        RecordingShutdownHost caseHost;
        test::RecordingPromptPlayer casePlayer;
        vx::Prompts casePrompts{env.folders, casePlayer, env.log};
        Shutdown caseShutdown{screen, casePrompts, env.log, caseHost, replyTimeout};
        screen.answers = {c.answers.begin(), c.answers.end()};
        bool nested = false;
        // The first question starts a second mnuExit_Click before the outer one is answered, so
        // the inner call takes the first answer. The flag stops the inner question from nesting
        // again.
        screen.onQuestion = [&](const std::string&) {
            if (nested) return;
            nested = true;
            caseShutdown.mnuExit_Click();
        };
        caseShutdown.mnuExit_Click();
        // Cleared so the hook does not reach into later questions on the shared screen.
        screen.onQuestion = nullptr;

        EXPECT_EQ(PromptNames(casePlayer), c.prompts);
        EXPECT_EQ(caseHost.steps, c.steps);
    }
}

TEST_F(ShutdownTest, AnErrorOnTheWayIsLoggedAndTheProcessStillEnds) {
    // The unload error is logged under ShutDownVorentix with its source and description, and the
    // end step still follows.
    host.failUnload = true;
    shutdown.ShutDownVorentix();

    EXPECT_EQ(host.steps, (std::vector<std::string>{"unload", "end"}));
    const auto lines = env.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Error in ShutDownVorentix  Main, Object variable not set  ", 0), 0u) << lines[0];
}

} // namespace
} // namespace vx
