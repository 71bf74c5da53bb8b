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

// Short waits for the slot reads, set once the search has chosen its own.
void FastSlotReads(PresetRig& p, float timeout) {
    auto& screen = p.rig.env.screen;
    screen.onDoEvents = [&screen, &state = p.rig.state, timeout] {
        if (screen.statusLines[{StatusWindow::SplashProgress, 0}] == "Reading Vorentix Memory") state.ReplyTimeout = timeout;
    };
}

// The slot the store button chose, from the send queue's last ":w15=" NN ","; 0 for none.
int StoredSlot(const MemorySlots& slots) {
    if (slots.SendQueue.empty() || slots.SendQueue.back().rfind(":w15=", 0) != 0) return 0;
    return std::stoi(slots.SendQueue.back().substr(5, 2));
}

// A generator that falls silent, or is unplugged, after the eighth slot: the rows read keep their
// layout, the others are marked and neither the store button nor a double-click takes them; the
// operator is told.
TEST(Presets, SlotsThatDoNotAnswerAreNeverOfferedAsFree) {
    for (const bool unplugged : {false, true}) {
        SCOPED_TRACE(unplugged ? "unplugged" : "silent");
        PresetRig p(2);
        for (int slot : {1, 2, 3, 4, 6, 7, 8, 12}) p.Name(slot, "S" + cmd::SlotDigits(slot));
        const int answered = static_cast<int>(p.rig.Sim(0).Commands().size()) + 1 + 8; // the firmware, 8 slots
        sim::Faults faults;
        if (unplugged) faults.disconnectAfter = answered;
        else faults = {.silent = true, .hitFrom = answered};
        p.rig.Sim(0).SetFaults(faults);
        FastSlotReads(p, 0.05f);

        p.presets.Image1_Click(0);

        MemorySlots& slots = p.app.Slots;
        ASSERT_EQ(slots.SlotRows.size(), 20u);
        for (int slot = 1; slot <= 20; ++slot) {
            const std::string nn = cmd::SlotDigits(slot);
            EXPECT_EQ(slots.SlotRows[slot - 1], slot == 5 ? "05 " : slot <= 8 ? nn + " S" + nn : nn + " <not read>");
        }
        EXPECT_EQ(p.Texts(), std::vector<std::string>{NotAnsweringMessage()});
        EXPECT_FALSE(p.rig.env.screen.messages[0].success);
        EXPECT_EQ(p.windowsShown, 1);

        const MemorySlots before = slots;
        slots.List1_DblClick(11); // "12 <not read>" holds S12 on the generator
        EXPECT_EQ(slots.SlotRows, before.SlotRows);
        EXPECT_EQ(slots.StoreQueue, before.StoreQueue);
        slots.NewName.clear();
        slots.List1_DblClick(11);
        EXPECT_TRUE(slots.ClearQueue.empty());

        slots.NewName = "Flu";
        ASSERT_TRUE(slots.PrepareSend(p.rig.state));
        EXPECT_EQ(StoredSlot(slots), 5);
        slots.NewName = "Cold"; // no row read as free is left
        EXPECT_FALSE(slots.PrepareSend(p.rig.state));
    }
}

// A generator slower than the time-out answers each question while the next one is waited for.
// Each reply names its slot: a row shows a name only for the slot that holds it, and the store
// button never takes a slot that holds a program.
TEST(Presets, LateRepliesNeverNameAnotherSlot) {
    const struct {
        const char* label;
        float timeout;
        double lateBy; // in time-outs
        const char* only;
    } cases[] = {
        {"every reply 2.25 time-outs late", 0.05f, 2.25, ":n"},
        {"every reply 3.25 time-outs late", 0.05f, 3.25, ":n"},
        // Late for its own wait by a whole time-out, and before the end of slot 2's by as much.
        {"the reply of slot 1 late", 0.2f, 3, ":n01="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PresetRig p(2);
        p.Name(1, "S01");
        p.Name(3, "S03");
        p.rig.Sim(0).SetFaults({.delay = c.lateBy * c.timeout, .hitOnly = c.only});
        FastSlotReads(p, c.timeout);

        p.presets.Image1_Click(0);

        const auto held = p.rig.Sim(0).Memory().slotPrograms;
        MemorySlots& slots = p.app.Slots;
        ASSERT_EQ(slots.SlotRows.size(), 20u);
        for (int slot = 1; slot <= 20; ++slot) {
            const std::string& row = slots.SlotRows[slot - 1];
            if (!IsUnreadRow(row)) {
                EXPECT_EQ(row, SlotRow(slot, held[slot - 1].name));
            }
        }
        const bool oneLate = std::string(c.only) == ":n01=";
        if (oneLate) {
            // The late reply is read past, and slot 2's own is taken in its time.
            EXPECT_TRUE(IsUnreadRow(slots.SlotRows[0]));
            EXPECT_EQ(slots.SlotRows[1], "02 ");
            EXPECT_EQ(slots.SlotRows[2], "03 S03");
            EXPECT_EQ(p.Texts(), std::vector<std::string>{NotAnsweringMessage()});
        }
        slots.NewName = "Flu";
        if (slots.PrepareSend(p.rig.state)) {
            ASSERT_NE(StoredSlot(slots), 0);
            EXPECT_EQ(held[StoredSlot(slots) - 1].name, "");
        }
        if (oneLate) {
            EXPECT_EQ(StoredSlot(slots), 2);
        }
    }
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

TEST(SlotNameFromReply, TakesTheLineOfTheAskedSlot) {
    const struct {
        const char* received;
        int slot;
        std::optional<std::string> name;
    } cases[] = {
        {":n05=Sleep 2\r\n", 5, "Sleep 2"},
        {":n07=-\r\n", 7, ""},
        {":n03=\r\n", 3, ""},
        {":n01=a=b\r\n", 1, "a=b"},
        {":n02=-x\r\n", 2, "-x"},
        {":n01=S01\r\n:n02=Flu\r\n", 2, "Flu"}, // a late reply for slot 1 comes first
        {":n01=S01\r\n", 2, std::nullopt},         // only the late reply
        {":n01=S01\r\n:n02=Fl", 2, std::nullopt},  // the own reply not yet whole
        {":n12=Old\r\n", 1, std::nullopt},
        {"no sign\r\n", 1, std::nullopt},
        {"", 1, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SlotNameFromReply(c.received, c.slot), c.name) << c.received;
}

} // namespace
} // namespace vx::test
