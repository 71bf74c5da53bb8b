#include "generator/MemorySlots.h"

#include <gtest/gtest.h>

#include <random>

#include "Rig.h"
#include "generator/CommandSet.h"

namespace vx::test {
namespace {

using Rows = std::vector<std::string>;

// A program as the transfer queues it for a model 2: two fields of 50 Hz and the end marker.
const Rows kProgram = {":w09=0,", ":w07=0,", ":w08=0,", ":w10=2,", ":w11=0,2,", ":w12=", ":w13=180,"};
constexpr const char* kFreqStrn = ":w12=57,9999999,";
const GeneratorState kIdle; // no other operation talks to the generator

// Twenty slot rows: the named ones as given, the others free.
MemorySlots Window(const std::vector<std::pair<int, std::string>>& named = {}) {
    MemorySlots slots;
    for (int s = 1; s <= kSlotCount; ++s) slots.SlotRows.push_back(SlotRow(s, ""));
    for (const auto& [slot, name] : named) slots.SlotRows[static_cast<std::size_t>(slot - 1)] = SlotRow(slot, name);
    slots.StoreQueue = kProgram;
    slots.FreqStrn = kFreqStrn;
    return slots;
}

// A model 2 on COM com, found by the port search, and the program queued for it.
void Connect(Rig& rig, int com, MemorySlots& slots) {
    ASSERT_TRUE(rig.Open(com));
    rig.state.PortIndex = com - 1;
    rig.state.GeneratorModel = 2;
    rig.state.Identified = true;
    slots.QueuedForPort = com - 1;
}

TEST(MemorySlots, NameSetHoldsTheBlankNineteenMarksLettersAndDigits) {
    EXPECT_EQ(NameCharset.size(), 83u);
    EXPECT_EQ(FilterNameChars(NameCharset), NameCharset);
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             std::string_view(" ^'@{}[],$=!-#().+~_").find(ch) != std::string_view::npos;
        EXPECT_EQ(FilterNameChars(std::string(1, ch)).size(), allowed ? 1u : 0u) << "character " << c;
    }
}

TEST(MemorySlots, StoredNamesAreTrimmedCutAndFiltered) {
    const std::string seventy = "  " + std::string(55, 'a') + "b:/*&%\"\xE9,=" + std::string(5, 'c') + "  ";
    const struct {
        const char* label;
        std::string name, stored;
    } cases[] = {
        {"blanks at both ends go", "  Sleep 2  ", "Sleep 2"},
        {"case is kept, marks outside the set go", "Flu: A/B*&%\"\xE9 (x),=y", "Flu AB (x),=y"},
        {"cut to 59 before the filter", seventy, std::string(55, 'a') + "b"},
        {"a 60th character goes", std::string(59, 'a') + "b", std::string(59, 'a')},
        {"59 characters stay", std::string(58, 'a') + "b", std::string(58, 'a') + "b"},
        {"nothing allowed leaves the empty name", "%%%", ""},
    };
    for (const auto& c : cases) {
        MemorySlots slots = Window();
        slots.NewName = c.name;
        slots.List1_DblClick(4);
        EXPECT_EQ(slots.StoreQueue.size(), kProgram.size() + 2) << c.label;
        EXPECT_EQ(slots.StoreQueue[kProgram.size()], ":n00=" + c.stored) << c.label;
        EXPECT_EQ(slots.StoreQueue.back(), ":w15=05,") << c.label;
        EXPECT_EQ(slots.SlotRows[4], "05 " + c.stored) << c.label;
        EXPECT_EQ(slots.NewName, "") << c.label;
        EXPECT_TRUE(slots.ClearQueue.empty()) << c.label;
    }
}

TEST(MemorySlots, DoubleClickWithoutNameClearsANamedSlotOnce) {
    MemorySlots slots = Window({{12, "Old"}});
    slots.List1_DblClick(11);
    slots.List1_DblClick(11); // cleared already: "12" holds nothing to clear
    slots.List1_DblClick(6);  // free: "07 "
    slots.List1_DblClick(-1); // no current row

    EXPECT_EQ(slots.ClearQueue, (Rows{":n00=", ":w10=0,", ":w15=12,"}));
    EXPECT_EQ(slots.SlotRows[11], "12");
    EXPECT_EQ(slots.SlotRows[6], "07 ");
    EXPECT_EQ(slots.StoreQueue, kProgram);
}

// The clears go out before the stores: a clear of a slot whose store is queued in this window takes
// that store back out, so that the row shows what the slot will hold. A slot that held a program
// as read is still cleared; one that was free is free again.
TEST(MemorySlots, ClearingASlotTakesBackItsQueuedStore) {
    const Rows clear5 = {":n00=", ":w10=0,", ":w15=05,"};
    const struct {
        const char* label;
        const char* read; // the name slot 5 held as read, "" for free
        std::vector<std::pair<int, std::string>> clicks; // double-clicks: slot, NewName ("" clears)
        std::string row;  // of slot 5 afterwards
        Rows stores;      // the store queue after the program
        Rows clears;
    } cases[] = {
        {"a free slot stored, then cleared", "", {{5, "Flu"}, {5, ""}}, "05 ", {}, {}},
        {"a named slot stored, then cleared", "Old", {{5, "Flu"}, {5, ""}}, "05", {}, clear5},
        {"a named slot cleared, stored, cleared", "Old", {{5, ""}, {5, "Flu"}, {5, ""}}, "05", {}, clear5},
        {"stored twice, then cleared", "", {{5, "A"}, {5, "B"}, {5, ""}}, "05 ", {}, {}},
        {"stored, cleared, stored again", "", {{5, "A"}, {5, ""}, {5, "B"}}, "05 B", {":n00=B", ":w15=05,"}, {}},
        {"another slot's store stays", "", {{4, "A"}, {5, "Flu"}, {5, ""}}, "05 ", {":n00=A", ":w15=04,"}, {}},
        {"a clear before the store keeps both", "Old", {{5, ""}, {5, "Flu"}}, "05 Flu", {":n00=Flu", ":w15=05,"},
         clear5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MemorySlots slots = Window({{5, c.read}});
        for (const auto& [slot, name] : c.clicks) {
            slots.NewName = name;
            slots.List1_DblClick(slot - 1);
        }
        EXPECT_EQ(slots.SlotRows[4], c.row);
        Rows stores = kProgram;
        stores.insert(stores.end(), c.stores.begin(), c.stores.end());
        EXPECT_EQ(slots.StoreQueue, stores);
        EXPECT_EQ(slots.ClearQueue, c.clears);
    }
}

TEST(MemorySlots, StoreButtonTakesTheFirstRowOfThreeCharacters) {
    const struct {
        const char* label;
        std::vector<std::pair<int, std::string>> named;
        std::vector<int> cleared;
        std::string name;
        bool sends;
        Rows tail; // the send queue after the clears and the program
    } cases[] = {
        {"slots 1 to 3 named", {{1, "A"}, {2, "B"}, {3, "C"}}, {}, "Flu", true, {":n00=Flu", ":w15=04,"}},
        {"a cleared slot is not free", {{1, "A"}, {2, "B"}}, {2}, "Flu", true, {":n00=Flu", ":w15=03,"}},
        {"without a name only the queues go", {}, {}, "", true, {}},
        {"no free row: nothing at all", {}, {}, "Flu", false, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<int, std::string>> named = c.named;
        if (!c.sends)
            for (int s = 1; s <= kSlotCount; ++s) named.push_back({s, "P" + std::to_string(s)});
        MemorySlots slots = Window(named);
        for (int s : c.cleared) slots.ClearSlot(s);
        const Rows clears = slots.ClearQueue;
        slots.NewName = c.name;

        EXPECT_EQ(slots.PrepareSend(kIdle), c.sends) << c.label;
        if (!c.sends) {
            EXPECT_TRUE(slots.SendQueue.empty()) << c.label;
            EXPECT_EQ(slots.StoreQueue, kProgram) << c.label;
            EXPECT_EQ(slots.NewName, "Flu") << c.label;
            continue;
        }
        Rows expected = clears;
        expected.insert(expected.end(), kProgram.begin(), kProgram.end());
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(slots.SendQueue, expected) << c.label;
    }
}

// The store could not go out while another operation talks to the generator: the press leaves the
// name, the rows and the queues for a later press, which stores as usual.
TEST(MemorySlots, StoreButtonDoesNothingWhileAnotherOperationTalksToTheGenerator) {
    MemorySlots slots = Window({{2, "Old"}});
    slots.ClearSlot(2);
    slots.NewName = "Flu";
    const MemorySlots before = slots;
    GeneratorState generator;
    generator.OperationRunning = true;

    EXPECT_FALSE(slots.PrepareSend(generator));
    EXPECT_EQ(slots.NewName, before.NewName);
    EXPECT_EQ(slots.SlotRows, before.SlotRows);
    EXPECT_EQ(slots.StoreQueue, before.StoreQueue);
    EXPECT_EQ(slots.ClearQueue, before.ClearQueue);
    EXPECT_TRUE(slots.SendQueue.empty());

    generator.OperationRunning = false;
    EXPECT_TRUE(slots.PrepareSend(generator));
    EXPECT_EQ(slots.SlotRows[0], "01 Flu");
}

TEST(MemorySlots, SendQueueLeavesOutEmptyRows) {
    MemorySlots slots = Window();
    slots.StoreQueue.insert(slots.StoreQueue.begin() + 2, "");
    slots.ClearQueue = {"", ":n00="};
    ASSERT_TRUE(slots.PrepareSend(kIdle));
    Rows expected = {":n00="};
    expected.insert(expected.end(), kProgram.begin(), kProgram.end());
    EXPECT_EQ(slots.SendQueue, expected);
}

TEST(MemorySlots, ClearQueuesEmptiesQueuesAndFrequencyCommandButNotRows) {
    MemorySlots slots = Window({{2, "Old"}});
    slots.ClearSlot(2);
    ASSERT_TRUE(slots.PrepareSend(kIdle));
    slots.ClearQueues();
    EXPECT_TRUE(slots.StoreQueue.empty() && slots.ClearQueue.empty() && slots.SendQueue.empty());
    EXPECT_EQ(slots.FreqStrn, "");
    EXPECT_TRUE(slots.ReadRows.empty()); // the next transfer's rows are read anew
    EXPECT_EQ(slots.SlotRows.size(), 20u);
}

// The wire, end to end: a model 2 on a pseudo-terminal receives the clears, the program with the
// frequency list in the placeholder's place, then the name and the slot, and keeps them.
TEST(MemorySlotsOnGenerator, ClearProgramAndStoreGoOutInThatOrder) {
    Rig rig({{5, Model(2, "200")}});
    MemorySlots slots = Window({{2, "Old"}});
    Connect(rig, 5, slots);
    slots.ClearSlot(2);
    slots.NewName = "Flu";
    ASSERT_TRUE(slots.PrepareSend(rig.state));

    SendMemoryQueue(slots, rig.exchange, rig.state, rig.env.screen, rig.env.log);

    EXPECT_EQ(rig.Sim(0).Commands(),
              (Rows{":n00=", ":w10=0,", ":w15=02,", ":w09=0,", ":w07=0,", ":w08=0,", ":w10=2,", ":w11=0,2,",
                    kFreqStrn, ":w13=180,", ":n00=Flu", ":w15=01,"}));
    const auto memory = rig.Sim(0).Memory();
    EXPECT_EQ(memory.slotPrograms[0].name, "Flu");
    EXPECT_EQ(memory.slotPrograms[0].frequencyList, "57,9999999");
    EXPECT_EQ(memory.slotPrograms[0].dwell, 180);
    EXPECT_EQ(memory.slotPrograms[1].name, "");
    EXPECT_EQ(memory.slotPrograms[1].fieldCount, 0);

    const auto& screen = rig.env.screen;
    ASSERT_EQ(screen.messages.size(), 1u);
    EXPECT_EQ(screen.messages[0].text, "Programs successfully loaded");
    EXPECT_TRUE(screen.messages[0].success);
    EXPECT_EQ(screen.statusLines.at({StatusWindow::SplashProgress, 0}), "Saving Program ...");
    EXPECT_EQ(screen.progressMax, 12);
    EXPECT_EQ(screen.progressValue, 11);
    EXPECT_EQ(screen.turns, 12);
    EXPECT_FALSE(screen.shown.at(StatusWindow::SplashProgress));
    EXPECT_TRUE(rig.Log().empty());
}

// Any mix of stores and clears in one window: once sent, every slot holds what its row showed.
TEST(MemorySlotsOnGenerator, TheRowsShowWhatTheSlotsHoldAfterTheSend) {
    constexpr int kSlots = 4; // of the twenty, the ones clicked
    Rig rig({{2, Model(2, "200")}});
    std::mt19937 random(19);
    for (int trial = 0; trial < 40; ++trial) {
        MemorySlots slots = Window();
        Connect(rig, 2, slots);
        // The slots as read: each named or free on the generator too.
        std::string picks = "slots as read:";
        for (int s = 1; s <= kSlots; ++s) {
            const std::string name = random() % 2 ? "Old" + std::to_string(s) : "";
            const Rows write = name.empty() ? ClearSlotCommands(s) : Rows{cmd::SetName(name), cmd::StoreInSlot(s)};
            for (const std::string& command : write) ASSERT_FALSE(rig.exchange.SendCommand(1, command, "\r\n", 1.0).empty());
            slots.SlotRows[static_cast<std::size_t>(s - 1)] = SlotRow(s, name);
            picks += " " + SlotRow(s, name) + ";";
        }
        picks += " clicks:";
        for (int click = 0; click < 6; ++click) {
            const int slot = 1 + static_cast<int>(random() % kSlots);
            const std::string name = std::vector<std::string>{"", "A", "B"}[random() % 3];
            slots.NewName = name;
            slots.List1_DblClick(slot - 1);
            picks += " " + std::to_string(slot) + "=" + name + ";";
        }
        SCOPED_TRACE(picks);
        ASSERT_TRUE(slots.PrepareSend(rig.state));
        rig.env.screen.messages.clear();
        SendMemoryQueue(slots, rig.exchange, rig.state, rig.env.screen, rig.env.log);
        ASSERT_EQ(rig.env.screen.messages.size(), 1u);
        ASSERT_TRUE(rig.env.screen.messages[0].success);

        const auto held = rig.Sim(0).Memory().slotPrograms;
        for (int s = 1; s <= kSlots; ++s) {
            const std::string& row = slots.SlotRows[static_cast<std::size_t>(s - 1)];
            EXPECT_EQ(row.size() > 3 ? row.substr(3) : "", held[static_cast<std::size_t>(s - 1)].name) << row;
        }
    }
}

TEST(MemorySlotsOnGenerator, OnlyThePlaceholderItselfIsReplaced) {
    Rig rig({{1, Model(2, "200")}});
    MemorySlots slots;
    Connect(rig, 1, slots);
    slots.FreqStrn = kFreqStrn;
    slots.SendQueue = {":w12=", ":w12=16,", ":w12"};
    rig.Sim(0).ExpectViolations(3); // rows that are no program the generator takes
    SendMemoryQueue(slots, rig.exchange, rig.state, rig.env.screen, rig.env.log);
    EXPECT_EQ(rig.Sim(0).Commands(), (Rows{kFreqStrn, ":w12=16,", ":w12"}));
}

TEST(MemorySlotsOnGenerator, AnEmptyQueueShowsNoProgressButTheMessage) {
    Rig rig({{1, Model(2, "200")}});
    ASSERT_TRUE(rig.Open(1));
    rig.state.PortIndex = 0;
    SendMemoryQueue(MemorySlots{}, rig.exchange, rig.state, rig.env.screen, rig.env.log);

    const auto& screen = rig.env.screen;
    EXPECT_TRUE(rig.Sim(0).Commands().empty());
    EXPECT_TRUE(screen.statusLog.empty());
    EXPECT_FALSE(screen.progressVisible);
    ASSERT_EQ(screen.messages.size(), 1u);
    EXPECT_EQ(screen.messages[0].text, "Programs successfully loaded");
}

// The wire of a clear of slot 2 and a store of Flu into slot 1: twelve commands.
Rows ClearProgramAndStore() {
    Rows wire = {":n00=", ":w10=0,", ":w15=02,"};
    wire.insert(wire.end(), kProgram.begin(), kProgram.end());
    wire[3 + 5] = kFreqStrn;
    wire.insert(wire.end(), {":n00=Flu", ":w15=01,"});
    return wire;
}

// A generator that falls silent from command n on, or hangs up after n commands: the send stops at
// the command that got no reply, the status window goes, a log line names the command and the
// generator, and the operator is told that the program and the clears may not have happened.
TEST(MemorySlotsOnGenerator, TheSendStopsAtTheFirstCommandWithoutItsReply) {
    const Rows wire = ClearProgramAndStore();
    for (const bool hangUp : {false, true}) {
        for (std::size_t n = 0; n < wire.size(); ++n) {
            SCOPED_TRACE(std::string(hangUp ? "hang-up after " : "silent from ") + std::to_string(n));
            sim::Options options = Model(2, "200");
            if (hangUp) options.faults.disconnectAfter = static_cast<int>(n);
            else options.faults = {.silent = true, .hitFrom = static_cast<int>(n)};
            Rig rig({{3, options}});
            MemorySlots slots = Window({{2, "Old"}});
            Connect(rig, 3, slots);
            rig.state.ReplyTimeout = 0.1f;
            rig.state.ListTimeout = 0.2;
            slots.ClearSlot(2);
            slots.NewName = "Flu";
            ASSERT_TRUE(slots.PrepareSend(rig.state));

            SendMemoryQueue(slots, rig.exchange, rig.state, rig.env.screen, rig.env.log);

            EXPECT_EQ(rig.Sim(0).Commands(), Rows(wire.begin(), wire.begin() + static_cast<std::ptrdiff_t>(n + 1)));
            const auto& screen = rig.env.screen;
            ASSERT_EQ(screen.messages.size(), 1u);
            EXPECT_EQ(screen.messages[0].text,
                      "Vorentix did not answer while the program was stored.\r\nThe program may not be stored.\r\n"
                      "Slots you cleared may still hold their programs.\r\nPlease check your USB connection and load "
                      "the program again.");
            EXPECT_FALSE(screen.messages[0].success);
            EXPECT_FALSE(screen.shown.at(StatusWindow::SplashProgress));
            const Rows log = rig.Log();
            ASSERT_FALSE(log.empty());
            EXPECT_EQ(log.back().find("Error in Command1_Click  " + wire[n] + ", Generator 3  "), 0u) << log.back();
        }
    }
    // Without clears, the message speaks of the program alone.
    EXPECT_EQ(StoreFailedMessage(false), "Vorentix did not answer while the program was stored.\r\nThe program may "
                                         "not be stored.\r\nPlease check your USB connection and load the program "
                                         "again.");
}

// The queue goes to the model 2 it was built for, on its port, and to nothing else: a generator
// unplugged since, and a search that found none, another port or a model 1, gets nothing.
TEST(MemorySlotsOnGenerator, TheQueueGoesOnlyToTheGeneratorItWasBuiltFor) {
    const struct {
        const char* label;
        int openCom; // the port open now, 0 for none
        int com;     // the generator's port now, 0 for none found
        int model;
        const char* second; // of the log line
        bool identified = true; // by the last search
    } cases[] = {
        {"no generator found since", 0, 0, 2, "no Generator"},
        {"its port closed since", 0, 1, 2, "Generator 1"},
        {"a model 1 found on another port", 2, 2, 1, "Generator 2"},
        {"a model 2 found on another port", 3, 3, 2, "Generator 3"},
        {"a model 1 on its port", 1, 1, 1, "Generator 1"},
        {"the same model 2 found again", 1, 1, 2, nullptr},
        {"its port and model kept by a search that identified nothing", 1, 1, 2, "Generator 1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Rig rig({{1, Model(2, "200")}, {2, Model(1, "121")}, {3, Model(2, "200")}});
        MemorySlots slots = Window();
        Connect(rig, 1, slots);
        rig.port.Close();
        if (c.openCom) {
            ASSERT_TRUE(rig.Open(c.openCom));
        }
        rig.state.PortIndex = c.com - 1;
        rig.state.GeneratorModel = c.model;
        rig.state.Identified = c.identified;
        slots.NewName = "Flu";
        ASSERT_TRUE(slots.PrepareSend(rig.state));

        SendMemoryQueue(slots, rig.exchange, rig.state, rig.env.screen, rig.env.log);

        const auto& screen = rig.env.screen;
        ASSERT_EQ(screen.messages.size(), 1u);
        if (!c.second) {
            EXPECT_EQ(rig.Sim(0).Commands().size(), kProgram.size() + 2);
            EXPECT_TRUE(screen.messages[0].success);
            continue;
        }
        for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(rig.Sim(i).Commands().empty()) << "COM" << i + 1;
        EXPECT_EQ(screen.messages[0].text, "The Vorentix this program was loaded for is not connected.\r\nNothing was "
                                           "stored.\r\nPlease load the program again.");
        EXPECT_FALSE(screen.messages[0].success);
        EXPECT_TRUE(screen.statusLog.empty());
        const Rows log = rig.Log();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].find("Error in Command1_Click  loaded for Generator 1, " + std::string(c.second) + "  "), 0u)
            << log[0];
    }
}

// A turn to the window system during the send may let a new transfer empty the queues: what the
// store button confirmed still goes out whole.
TEST(MemorySlotsOnGenerator, TheQueueGoesOutAsTheStoreButtonLeftIt) {
    Rig rig({{1, Model(2, "200")}});
    MemorySlots slots = Window();
    Connect(rig, 1, slots);
    ASSERT_TRUE(slots.PrepareSend(rig.state));
    rig.env.screen.onDoEvents = [&] { slots.ClearQueues(); };
    SendMemoryQueue(slots, rig.exchange, rig.state, rig.env.screen, rig.env.log);

    Rows expected = kProgram;
    expected[5] = kFreqStrn;
    EXPECT_EQ(rig.Sim(0).Commands(), expected);
}

} // namespace
} // namespace vx::test
