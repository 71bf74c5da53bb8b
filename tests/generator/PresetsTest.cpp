#include "generator/Presets.h"

#include <gtest/gtest.h>

#include "Rig.h"
#include "generator/CommandSet.h"

namespace vx::test {
namespace {

constexpr int kCom = 4;
const char* const kCaptions[] = {"Blood Purifier\r\n120 Minutes", "Zapper\r\n63 Minutes", "High Power\r\nCable",
                                 "Low Power\r\nCable"};

// The presets over a generator of the model on COM4, found by the real port search.
struct PresetRig {
    explicit PresetRig(int model) : rig({{kCom, Model(model, model == 1 ? "121" : "200")}}) {
        app.Selection.Names = {"Flu\r\nA", "Cold"};
        app.Frequencies.Lines = {"727"};
        app.EntryCount = 1;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& m : rig.env.screen.messages) texts.push_back(m.text);
        return texts;
    }
    // Puts a program of that name into a slot of the simulated model 2, as a store would.
    void Name(int slot, const std::string& name) {
        ASSERT_TRUE(rig.Open(kCom));
        for (const std::string& command : std::vector<std::string>{":n00=" + name, cmd::StoreInSlot(slot)})
            rig.exchange.SendCommand(kCom - 1, command, "\r\n", 0.4);
    }

    Rig rig;
    AppState app;
    int windowsShown = 0;
    Presets presets{{app, rig.state, rig.exchange, rig.search, rig.env.screen, rig.env.log},
                    {[] { return std::string("180"); }, [](int i) { return std::string(kCaptions[i]); },
                     [this] { ++windowsShown; }}};
};

TEST(Presets, AModelOneRunsThePresetAndSaysSo) {
    struct Case {
        int mode;
        const char* message;
        const char* list;
    } cases[] = {
        {0, "Blood Purifier is now running", nullptr},
        {1, "Zapper is now running", nullptr},
        {2, "Programs now running in high-power mode", ":w12=232646,"}, // 727 Hz raised five octaves
        {3, "Programs now running in low-power mode", ":w12=7276,"},
    };
    for (const Case& c : cases) {
        PresetRig p(1);
        p.presets.Image1_Click(c.mode);
        EXPECT_EQ(p.Texts(), std::vector<std::string>{c.message});
        EXPECT_TRUE(p.rig.env.screen.messages[0].success);
        EXPECT_FALSE(p.app.Busy);
        const auto commands = p.rig.Sim(0).Commands();
        ASSERT_EQ(commands.size(), 3u + 7u); // firmware and handshake, then the program
        if (c.list) {
            EXPECT_EQ(commands[7], c.list);
        }
        EXPECT_TRUE(p.rig.Sim(0).Memory().outputOn);
        EXPECT_EQ(p.windowsShown, 0);
    }
}

TEST(Presets, TheRunListPresetsNeedAProgramAndDoNotCallTheGeneratorWithout) {
    for (int mode : {2, 3}) {
        PresetRig p(1);
        p.app.Selection.Names.clear();
        p.presets.Image1_Click(mode);
        EXPECT_EQ(p.Texts(), std::vector<std::string>{"Please select one or more programs to load into Vorentix"});
        EXPECT_FALSE(p.rig.env.screen.messages[0].success);
        EXPECT_TRUE(p.rig.Sim(0).Commands().empty());
    }
    // The built-in programs do not look at the run list.
    PresetRig p(1);
    p.app.Selection.Names.clear();
    p.presets.Image1_Click(0);
    EXPECT_EQ(p.Texts(), std::vector<std::string>{"Blood Purifier is now running"});
}

TEST(Presets, AFailedTransferToAModelOneIsReportedTwice) {
    PresetRig p(1);
    sim::Faults faults;
    faults.disconnectAfter = 3; // identifies and passes the handshake, then falls silent
    p.rig.Sim(0).SetFaults(faults);
    p.presets.Image1_Click(1);
    EXPECT_EQ(p.Texts(), (std::vector<std::string>{"Error turning Vorentix off", "Problem loading programs"}));
    EXPECT_FALSE(p.rig.env.screen.messages[1].success);
    EXPECT_FALSE(p.app.Busy);
}

TEST(Presets, NoGeneratorEndsWithTheSearchMessageAlone) {
    Rig empty;
    AppState app;
    Presets presets{{app, empty.state, empty.exchange, empty.search, empty.env.screen, empty.env.log},
                    {[] { return std::string("180"); }, [](int) { return std::string(); }, [] {}}};
    presets.Image1_Click(0);
    ASSERT_EQ(empty.env.screen.messages.size(), 1u);
    EXPECT_EQ(empty.env.screen.messages[0].text, "Vorentix not found.\r\nPlease check your USB connection and try again.");
    EXPECT_FALSE(app.Busy);
}

TEST(Presets, APresetClickWhileOneRunsIsDropped) {
    PresetRig p(1);
    int nested = 0;
    // The port search gives the window system turns; a click arriving then finds the flag set.
    p.rig.env.screen.onDoEvents = [&] {
        if (nested++ == 0) {
            EXPECT_TRUE(p.app.Busy);
            p.presets.Image1_Click(1);
        }
    };
    p.presets.Image1_Click(0);
    EXPECT_EQ(p.Texts(), std::vector<std::string>{"Blood Purifier is now running"});
    EXPECT_EQ(p.rig.Sim(0).Commands().size(), 3u + 7u);
    EXPECT_FALSE(p.app.Busy);
    // Indices beyond the four presets are not presets.
    p.presets.Image1_Click(4);
    EXPECT_EQ(p.rig.env.screen.messages.size(), 1u);
}

TEST(Presets, TheToggleSwitchesBetweenPlayOnceAndRepeat) {
    PresetRig p(1);
    ASSERT_TRUE(p.app.RepeatMode);
    ASSERT_EQ(p.app.MaxEntries, 999);
    const std::pair<bool, int> after[] = {{false, 999}, {true, 1000}, {false, 999}};
    for (const auto& [repeat, maxEntries] : after) {
        p.presets.Image11_Click();
        EXPECT_EQ(p.app.RepeatMode, repeat);
        EXPECT_EQ(p.app.MaxEntries, maxEntries);
    }
}

TEST(Presets, AModelTwoGetsTheSlotWindowWithTheSlotNamesAndAProposedName) {
    struct Case {
        int mode;
        const char* name;
        const char* powerPath;
    } cases[] = {
        {0, "Blood Purifier 120 Minutes", ":w07=0,"},
        {1, "Zapper 63 Minutes", ":w07=0,"},
        {2, "Flu A", ":w07=1,"},
        {3, "Flu A", ":w07=0,"},
    };
    for (const Case& c : cases) {
        PresetRig p(2);
        p.Name(5, "Sleep 2");
        p.Name(12, "Old");
        const std::size_t before = p.rig.Sim(0).Commands().size();
        p.app.Slots.SlotRows = {"stale"};

        p.presets.Image1_Click(c.mode);
        EXPECT_TRUE(p.Texts().empty());
        EXPECT_EQ(p.windowsShown, 1);
        EXPECT_FALSE(p.app.Busy);
        EXPECT_EQ(p.app.Slots.NewName, c.name);
        EXPECT_EQ(p.app.Slots.StoreQueue.at(1), c.powerPath);

        std::vector<std::string> rows;
        for (int slot = 1; slot <= 20; ++slot)
            rows.push_back(cmd::SlotDigits(slot) + " " + (slot == 5 ? "Sleep 2" : slot == 12 ? "Old" : ""));
        EXPECT_EQ(p.app.Slots.SlotRows, rows);

        // Only the firmware reading and the twenty name queries go out: the program waits in the queue.
        const auto commands = p.rig.Sim(0).Commands();
        ASSERT_EQ(commands.size(), before + 1 + 20);
        EXPECT_EQ(commands[before + 1], ":n01=?,");
        EXPECT_EQ(commands.back(), ":n20=?,");
        const auto& screen = p.rig.env.screen;
        EXPECT_EQ(screen.progressMax, 20);
        EXPECT_EQ(screen.progressValue, 20);
        EXPECT_EQ(screen.statusLines.at({StatusWindow::SplashProgress, 0}), "Reading Vorentix Memory");
        EXPECT_FALSE(screen.shown.at(StatusWindow::SplashProgress));
    }
}

TEST(Presets, SlotsThatDoNotAnswerShowAsFree) {
    PresetRig p(2);
    sim::Faults faults;
    faults.disconnectAfter = 1; // the firmware reading, then nothing
    p.rig.Sim(0).SetFaults(faults);
    p.presets.Image1_Click(0);
    ASSERT_EQ(p.app.Slots.SlotRows.size(), 20u);
    for (int slot = 1; slot <= 20; ++slot) EXPECT_EQ(p.app.Slots.SlotRows[slot - 1], cmd::SlotDigits(slot) + " ");
    EXPECT_EQ(p.windowsShown, 1);
}

// The slot window, left open by an earlier preset, is closed while this one reads the slot names:
// its close discards the program just queued, so the window does not come back to store nothing.
TEST(Presets, AWindowClosedWhileTheNamesAreReadStaysClosed) {
    PresetRig p(2);
    auto& screen = p.rig.env.screen;
    screen.onDoEvents = [&] {
        if (screen.statusLines[{StatusWindow::SplashProgress, 0}] == "Reading Vorentix Memory" &&
            screen.progressValue == 8)
            p.app.Slots = MemorySlots{};
    };
    p.presets.Image1_Click(0);
    EXPECT_EQ(p.windowsShown, 0);
    EXPECT_TRUE(p.app.Slots.StoreQueue.empty());
    ASSERT_EQ(p.app.Slots.SlotRows.size(), 20u);
    for (int slot = 1; slot <= 20; ++slot) EXPECT_EQ(p.app.Slots.SlotRows[slot - 1].substr(0, 2), cmd::SlotDigits(slot));
}

TEST(Presets, AModelTwoWhoseProgramCannotBeQueuedGetsNoSlotWindow) {
    PresetRig p(2);
    p.app.EntryCount = 0; // programs on the run list, but not one frequency among them
    p.app.Slots.StoreQueue = {"earlier"};
    p.presets.Image1_Click(3);
    EXPECT_EQ(p.Texts(), std::vector<std::string>{"No programs selected"});
    EXPECT_EQ(p.windowsShown, 0);
    EXPECT_EQ(p.rig.Sim(0).Commands().size(), 1u);
}

TEST(SlotNameFromReply, TakesTheTextAfterTheFirstEquals) {
    const std::pair<const char*, const char*> cases[] = {
        {":n05=Sleep 2\r\n", "Sleep 2"}, {":n07=-\r\n", ""}, {"", ""},           {"no sign\r\n", "no sign"},
        {":n01=a=b\r\n", "a=b"},          {":n02=-x\r\n", "-x"}, {":n03=\r\n", ""},
    };
    for (const auto& [reply, name] : cases) EXPECT_EQ(SlotNameFromReply(reply), name) << reply;
}

} // namespace
} // namespace vx::test
