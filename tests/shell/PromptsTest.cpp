/*
 * Checks how Prompts plays sound files through a recording player. PlaySound looks a name up in
 * the sounds folder and starts it only when it is a visible plain file. StartPlay takes a full
 * path. Each failure, whether the player refuses at once or reports it later, becomes one log
 * line. Every test shares one Prompts, player and log.
 */
#include "shell/Prompts.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/Recorders.h"
#include "support/TempErrorLog.h"

namespace vx {
namespace {

using test::TempErrorLog;

class PromptsTest : public ::testing::Test {
protected:
    // A hidden prompt and a folder bearing a prompt's name give PlaySound a hidden case and a
    // folder case besides the missing and real ones.
    PromptsTest() {
        welcome = rig.dir.Write("SystemSounds/WelcomeToVorentix.mp3", "ID3");
        rig.dir.Write("SystemSounds/.Exit.mp3", "ID3");
        std::filesystem::create_directory(JoinPath(rig.folders.SoundsDir, "No.mp3"));
    }

    TempErrorLog rig;
    test::RecordingPromptPlayer player;
    // Declared after rig and player, so both exist when Prompts is built from them.
    Prompts prompts{rig.folders, player, rig.log};
    std::string welcome;
};

TEST_F(PromptsTest, PlaySoundStartsOnlyAPromptThatIsThere) {
    for (const char* name : {"DatabaseError.mp3", ".Exit.mp3", "No.mp3", ""}) prompts.PlaySound(name);
    EXPECT_TRUE(player.started.empty());
    prompts.PlaySound("WelcomeToVorentix.mp3");
    EXPECT_EQ(player.started, std::vector<std::string>{welcome});
    EXPECT_TRUE(rig.Lines().empty()); // silence is not an error
}

TEST_F(PromptsTest, AnUnplayableFileLeavesOneLineAndTheNextPromptPlays) {
    // failNext makes only the first start fail. The log line names StartPlay with the path and the
    // player's reason, and the second call plays.
    player.failNext = true;
    prompts.PlaySound("WelcomeToVorentix.mp3");
    prompts.PlaySound("WelcomeToVorentix.mp3");
    EXPECT_EQ(player.started.size(), 1u);
    const auto lines = rig.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Error in StartPlay " + welcome + "  PromptPlayer, Cannot play the file  ", 0), 0u)
        << lines[0];
}

TEST_F(PromptsTest, AFailureThePlayerFindsLaterIsLogged) {
    prompts.StartPlay(welcome);
    // ReportFailure stands for a failure the player finds after starting; Prompts logs it with the
    // error's source and description.
    player.ReportFailure(welcome, RunTimeError(kUserErrorBase + 1, "QMediaPlayer", "No decoder"));
    const auto lines = rig.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Error in StartPlay " + welcome + "  QMediaPlayer, No decoder  ", 0), 0u) << lines[0];
}

TEST_F(PromptsTest, APromptInAFolderWithAnAccentIsPlayedByItsOwnPathAndLoggedAsAText) {
    const std::string sound = rig.dir.Write("Sons \xC3\xA9t\xC3\xA9/Welcome.mp3", "ID3");
    player.failNext = true;
    prompts.StartPlay(sound);
    prompts.StartPlay(sound);
    EXPECT_EQ(player.started, std::vector<std::string>{sound}); // the player gets the system's bytes

    const auto lines = rig.Lines();
    ASSERT_EQ(lines.size(), 1u);
    // The log line shows the path converted to the code page, not the raw bytes the player
    // received.
    const std::string tag = "Error in StartPlay " + rig.dir.Path() + "/Sons \xE9t\xE9/Welcome.mp3  ";
    EXPECT_EQ(lines[0].rfind(tag, 0), 0u) << lines[0];
}

TEST_F(PromptsTest, ReleasePlayerReleasesAndALaterReportGoesNowhere) {
    // After ReleasePlayer, StopPlay adds no second release. The inner block shows that a report
    // arriving after its Prompts is destroyed writes nothing.
    prompts.StartPlay(welcome);
    prompts.ReleasePlayer();
    prompts.StopPlay();
    EXPECT_EQ(player.releases, 1);
    {
        test::RecordingPromptPlayer other;
        { Prompts shortLived(rig.folders, other, rig.log); }
        other.ReportFailure(welcome, RunTimeError(1, "x", "y")); // its Prompts is gone: no handler left
    }
    EXPECT_TRUE(rig.Lines().empty());
}

} // namespace
} // namespace vx
