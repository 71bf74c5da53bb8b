#include "support/TempErrorLog.h"

#include "ui/QtPromptPlayer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMediaPlayer>
#include <QPointer>
#include <QTest>

#include "shell/Prompts.h"

namespace vx {
namespace {

using test::TempErrorLog;

class QtPromptPlayerTest : public ::testing::Test {
protected:
    // Qt 6.4's GStreamer backend crashes on making a player when its plugins are missing; the
    // FFmpeg backend needs nothing beyond its libraries.
    static void SetUpTestSuite() {
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    }
};

std::string NotAudio(const TempErrorLog& rig, const std::string& name) {
    return rig.dir.Write("SystemSounds/" + name, "this is no mp3\n");
}

// Waits for the backend to report; the prompts never block the caller.
std::vector<std::string> LinesOnceLogged(const TempErrorLog& rig, std::size_t count) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.Lines().size() >= count; }, 10000));
    QTest::qWait(100); // room for a second report of the same failure, which must not come
    return rig.Lines();
}

void DropReleasedPlayers() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

TEST_F(QtPromptPlayerTest, WithoutAnAudioOutputNoPlayerIsMadeAndOneLineIsLogged) {
    TempErrorLog rig;
    QtPromptPlayer player([] { return false; });
    Prompts prompts(rig.folders, player, rig.log);
    const std::string path = NotAudio(rig, "WelcomeToVorentix.mp3");
    prompts.PlaySound("WelcomeToVorentix.mp3");
    EXPECT_EQ(player.Current(), nullptr);
    const auto lines = rig.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Error in StartPlay " + path + "  QMediaDevices, No audio output device  ", 0), 0u)
        << lines[0];
}

// With an audio output the decoder's complaint is logged; with the machine's own answer (often no
// output at all under a headless platform) either complaint will do, but only one.
TEST_F(QtPromptPlayerTest, AFileThatCannotBeDecodedLeavesOneLineAndTheCallerGoesOn) {
    const struct {
        std::function<bool()> audioOutputPresent;
        std::string source;
    } cases[] = {{[] { return true; }, "QMediaPlayer, "}, {{}, ""}};
    for (const auto& c : cases) {
        TempErrorLog rig;
        QtPromptPlayer player(c.audioOutputPresent);
        Prompts prompts(rig.folders, player, rig.log);
        const std::string path = NotAudio(rig, "DatabaseError.mp3");
        prompts.PlaySound("DatabaseError.mp3");
        const auto lines = LinesOnceLogged(rig, 1);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("Error in StartPlay " + path + "  " + c.source, 0), 0u) << lines[0];
    }
}

TEST_F(QtPromptPlayerTest, ANewPromptReleasesThePreviousOne) {
    TempErrorLog rig;
    QtPromptPlayer player([] { return true; });
    Prompts prompts(rig.folders, player, rig.log);
    const std::string first = NotAudio(rig, "Exit.mp3"), second = NotAudio(rig, "No.mp3");

    prompts.PlaySound("Exit.mp3");
    const QPointer<QMediaPlayer> previous = player.Current();
    ASSERT_NE(previous, nullptr);
    prompts.PlaySound("No.mp3");
    const QPointer<QMediaPlayer> current = player.Current();
    ASSERT_NE(current, nullptr);
    DropReleasedPlayers();
    EXPECT_EQ(previous, nullptr);
    EXPECT_EQ(current->source().toLocalFile().toStdString(), second);

    const auto lines = LinesOnceLogged(rig, 2);
    ASSERT_EQ(lines.size(), 2u); // one per prompt, each under its own path
    EXPECT_EQ(lines[0].rfind("Error in StartPlay " + first + "  ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("Error in StartPlay " + second + "  ", 0), 0u) << lines[1];

    prompts.ReleasePlayer();
    EXPECT_EQ(player.Current(), nullptr);
    DropReleasedPlayers();
    EXPECT_EQ(current, nullptr);
}

} // namespace
} // namespace vx
