/*
 * Tests drive the whole application against a checked generator simulator: they click the main
 * window's preset pictures and mode toggle, then check the message texts shown and the command
 * rows the simulator received. PresetsApp builds the installation, the simulator and the
 * application in that order, starts the application and installs a timer that answers each message
 * window. After a click returns, a test can therefore read `messages` and `generator.Commands()`
 * directly. The model one cases send straight to the generator; the model two case goes through
 * the memory slot window first.
 */
#include "support/CheckedSimulator.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "TestInstallation.h"
#include "WindowHelpers.h"
#include "ui/Application.h"
#include "ui/MainWindow.h"
#include "ui/MemorySlotWindow.h"
#include "ui/MessageWindows.h"
#include "ui/QtScreen.h"
#include "ui/Widgets.h"

namespace vx {
namespace {

using test::Named;
using Rows = std::vector<std::string>;

// The whole application with a generator of the model on a pseudo-terminal as COM5.
class PresetsApp {
public:
    explicit PresetsApp(int model)
        : generator(Options(model)), app(installation.ApplicationWithGenerator(generator.PortEntry(5))) {
        // EXPECT rather than ASSERT, so a failed start still reaches OkWhenShown and the test
        // fails on its own checks.
        EXPECT_EQ(app->Start(), 0);
        // The poll is created after Start returns, so it can only answer windows shown by later
        // clicks.
        OkWhenShown();
    }

    // The main window's own controls: other windows of it carry the same names ("Image1_1").
    static void Click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }
    // Preset picks from the Image1 array and Toggle from Image11, both of the main window's own
    // ui.
    void Preset(int index) { Click(app->Main().ui().Image1[index]); }
    void Toggle(int index) { Click(app->Main().ui().Image11[index]); }

private:
    static sim::Options Options(int model) {
        sim::Options o;
        o.behaviour.model = model;
        // Model 1 reports firmware "121"; every other model reports "200".
        o.behaviour.firmware = model == 1 ? "121" : "200";
        return o;
    }
    // Presses OK in every message window that shows, from inside its wait, and notes its text.
    void OkWhenShown() {
        // Parented to the main window, so Qt deletes the timer with it and no pointer is kept.
        auto* poll = new QTimer(&app->Main());
        QObject::connect(poll, &QTimer::timeout, [this] {
            MsgForm& message = app->Screen().Message();
            // Every 5 ms, including inside the message window's own wait loop; it does nothing
            // while no message is visible.
            if (!message.isVisible()) return;
            // The text is recorded before the click, so each shown message appears exactly once,
            // in order.
            messages.push_back(Named<QLabel>(message, "Label1")->text());
            Named<QPushButton>(message, "Command1")->click();
        });
        poll->start(5);
    }

    test::TestInstallation installation; // first: the current folder while the rest lives

public:
    test::CheckedSimulator generator;
    std::unique_ptr<Application> app;
    QStringList messages;
};

TEST(PresetsApplication, ThePresetPictureRunsTheBuiltInProgramOnAModelOne) {
    PresetsApp p(1);
    p.Preset(1);
    EXPECT_EQ(p.messages, QStringList{QStringLiteral("Zapper is now running")});
    const Rows commands = p.generator.Commands();
    // Indexes 0 to 2 are firmware and handshake, so commands[4] and commands[8] are the second and
    // sixth program rows.
    ASSERT_EQ(commands.size(), 3u + 7u); // firmware and handshake, then the program
    EXPECT_EQ(commands[4], ":w08=1,");
    EXPECT_EQ(commands[8], ":w13=420,");
    EXPECT_TRUE(p.generator.Memory().outputOn);
    EXPECT_FALSE(p.app->State().Busy);
}

// The two run-list presets as the window places and names them: Image1(2), right of Image1(3),
// loads the run list in high-power mode, Image1(3) in low-power mode.
TEST(PresetsApplication, HighPowerIsImageTwoAndLowPowerImageThree) {
    PresetsApp p(1);
    AppState& state = p.app->State();
    state.Selection.Names = {"Flu"};
    state.Frequencies.Lines = {"727"};
    state.EntryCount = 1;
    QWidget* client = p.app->Main().centralWidget(); // other windows of the main one have an Image1_2
    QWidget* high = Named(*client, "Image1_2");
    QWidget* low = Named(*client, "Image1_3");
    ASSERT_TRUE(high && low);
    EXPECT_GT(high->x(), low->x());

    const struct {
        QWidget* button;
        const char* message;
        const char* codes; // 727 Hz, raised five octaves on a model 1 in high power
    } cases[] = {
        {high, "Programs now running in high-power mode", ":w12=232646,"},
        {low, "Programs now running in low-power mode", ":w12=7276,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        p.messages.clear();
        // Searching only after this count keeps a code sent by an earlier case from satisfying a
        // later one.
        const std::size_t before = p.generator.Commands().size();
        PresetsApp::Click(c.button);
        EXPECT_EQ(p.messages, QStringList{QString::fromLatin1(c.message)});
        const Rows commands = p.generator.Commands();
        EXPECT_NE(std::find(commands.begin() + static_cast<long>(before), commands.end(), c.codes), commands.end());
    }
}

TEST(PresetsApplication, TheRunListPresetsAskForProgramsFirst) {
    PresetsApp p(1);
    p.Preset(2);
    p.Preset(3);
    EXPECT_EQ(p.messages, QStringList(2, QStringLiteral("Please select one or more programs to load into Vorentix")));
    // With no programs selected, not even the firmware query reaches the generator.
    EXPECT_TRUE(p.generator.Commands().empty());
}

TEST(PresetsApplication, TheToggleShowsOnePictureForItsMode) {
    PresetsApp p(1);
    Application* app = p.app.get();
    MainWindow& main = app->Main();
    const auto& ui = main.ui();
    EXPECT_TRUE(ui.Image11[0]->isVisible());
    EXPECT_FALSE(ui.Image11[1]->isVisible());

    // Toggle(0) leaves repeat mode with 999 entries; Toggle(1) restores it with 1000; the visible
    // picture follows the mode.
    p.Toggle(0);
    EXPECT_FALSE(app->State().RepeatMode);
    EXPECT_EQ(app->State().MaxEntries, 999);
    EXPECT_FALSE(ui.Image11[0]->isVisible());
    EXPECT_TRUE(ui.Image11[1]->isVisible());

    p.Toggle(1);
    EXPECT_TRUE(app->State().RepeatMode);
    EXPECT_EQ(app->State().MaxEntries, 1000);
    EXPECT_TRUE(ui.Image11[0]->isVisible());
    EXPECT_FALSE(ui.Image11[1]->isVisible());
}

TEST(PresetsApplication, AModelTwoTakesTheProgramIntoTheSlotChosenInTheSlotWindow) {
    PresetsApp p(2);
    p.Preset(0);
    auto* window = Named<MemorySlotWindow>(p.app->Main(), "LoadVXMemory");
    ASSERT_TRUE(window->isVisible());
    EXPECT_TRUE(p.messages.isEmpty());
    EXPECT_FALSE(p.app->State().Busy);
    EXPECT_EQ(Named<QLineEdit>(*window, "NewName")->text(), QStringLiteral("Blood Purifier 120 Minutes"));
    auto* rows = Named<QListWidget>(*window, "List1");
    ASSERT_EQ(rows->count(), 20);
    EXPECT_EQ(rows->item(0)->text(), QStringLiteral("01 "));
    EXPECT_EQ(rows->item(19)->text(), QStringLiteral("20 "));
    // Opening the slot window reads the firmware and all 20 slot names, but sends no program.
    EXPECT_EQ(p.generator.Commands().size(), 1u + 20u); // firmware and the slot names only

    // No row is picked here, and the store goes to slot 01, as ":w15=01," below shows.
    QTest::mouseClick(Named(*window, "Image1"), Qt::LeftButton);
    EXPECT_EQ(p.messages, QStringList{QStringLiteral("Programs successfully loaded")});
    const Rows commands = p.generator.Commands();
    // The 9 rows from index 21 are the 7 program rows, then the name and the slot.
    ASSERT_EQ(commands.size(), 1u + 20u + 7u + 2u);
    EXPECT_EQ(Rows(commands.begin() + 21, commands.end()),
              (Rows{":w09=0,", ":w07=0,", ":w08=0,", ":w10=109,", ":w11=0,109,", p.app->State().Slots.FreqStrn,
                    ":w13=800,", ":n00=Blood Purifier 120 Minutes", ":w15=01,"}));
    const sim::Program stored = p.generator.Memory().working;
    EXPECT_EQ(stored.name, "Blood Purifier 120 Minutes");
    // 44 characters cover nine "395," (36) and "9999999," (8).
    EXPECT_EQ(stored.frequencyList.substr(0, 44), "395,395,395,395,395,395,395,395,395,9999999,");
}

} // namespace
} // namespace vx
