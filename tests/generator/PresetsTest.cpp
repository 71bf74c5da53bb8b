#include "generator/Presets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

#include "Rig.h"
#include "generator/CommandSet.h"
#include "generator/Maintenance.h"
#include "shell/TextHelpers.h"

namespace vx::test {
namespace {

using Rows = std::vector<std::string>;

constexpr int kCom = 4;
const char* const kCaptions[] = {"Blood Purifier\r\n120 Minutes", "Zapper\r\n63 Minutes", "High Power\r\nCable",
                                 "Low Power\r\nCable"};

// The presets over a generator of the model on COM4, found by the real port search.
struct PresetRig {
    // others: generators on further ports, which the search reaches only when this one fails.
    explicit PresetRig(int model, std::vector<Attached> others = {}) : rig(With(model, std::move(others))) {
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

    static std::vector<Attached> With(int model, std::vector<Attached> others) {
        others.insert(others.begin(), {kCom, Model(model, model == 1 ? "121" : "200")});
        return others;
    }

    Rig rig;
    AppState app;
    int windowsShown = 0;
    std::string duration = "180"; // the duration box
    Presets presets{{app, rig.state, rig.exchange, rig.search, rig.env.screen, rig.env.log},
                    {[this] { return duration; }, [](int i) { return std::string(kCaptions[i]); },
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

// A model 1 that answers its writes with the line ending alone and proves itself without the
// challenge's head says all that the search and the transfer rely on.
TEST(Presets, AModelOneThatSaysNoMoreThanItMustRunsThePreset) {
    PresetRig p(1);
    sim::Behaviour behaviour = Model(1, "121").behaviour;
    behaviour.bareWrites = behaviour.proofWithoutHead = true;
    p.rig.Sim(0).SetBehaviour(behaviour);
    p.presets.Image1_Click(kLowPower);
    EXPECT_EQ(p.Texts(), std::vector<std::string>{"Programs now running in low-power mode"});
    EXPECT_TRUE(p.rig.env.screen.messages[0].success);
    EXPECT_TRUE(p.rig.Sim(0).Memory().outputOn);
    EXPECT_EQ(p.rig.Sim(0).Memory().working.frequencyList, "7276");
    EXPECT_TRUE(p.rig.Log().empty());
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
        FastSlotReads(p, 0.1f);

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
        const auto log = p.rig.Log();
        EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                [](const std::string& line) {
                                    return line.rfind("Error in LoadAndRunPrograms  :n09=?,, Generator 4  ", 0) == 0;
                                }),
                  1);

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

// The slot rows with the names given and the slots not read marked, the others free.
Rows SlotRows(const std::vector<std::pair<int, std::string>>& named, const std::vector<int>& unread) {
    Rows rows;
    for (int slot = 1; slot <= 20; ++slot) rows.push_back(SlotRow(slot, ""));
    for (const auto& [slot, name] : named) rows[slot - 1] = SlotRow(slot, name);
    for (const int slot : unread) rows[slot - 1] = UnreadSlotRow(slot);
    return rows;
}

std::vector<int> EverySlot() {
    std::vector<int> all(20);
    for (int slot = 1; slot <= 20; ++slot) all[slot - 1] = slot;
    return all;
}

struct LateSlotCase {
    const char* name;
    double lateBy; // in time-outs
    const char* only;
    Rows rows;
    int stored; // the slot the store button takes, 0 for none
    friend void PrintTo(const LateSlotCase& c, std::ostream* os) { *os << c.name; }
};

class LateSlotReplies : public ::testing::TestWithParam<LateSlotCase> {};

// A generator slower than the time-out answers a question while a later one is waited for. Each
// reply names its slot: a row shows a name only for the slot that holds it, and the store button
// never takes a slot that holds a program.
TEST_P(LateSlotReplies, NeverNameAnotherSlot) {
    const LateSlotCase& c = GetParam();
    constexpr float kTimeout = 0.25f;
    PresetRig p(2);
    p.Name(1, "S01");
    p.Name(3, "S03");
    p.rig.Sim(0).SetFaults({.delay = c.lateBy * kTimeout, .hitOnly = c.only});
    FastSlotReads(p, kTimeout);

    p.presets.Image1_Click(0);

    MemorySlots& slots = p.app.Slots;
    EXPECT_EQ(slots.SlotRows, c.rows);
    EXPECT_EQ(p.Texts(), std::vector<std::string>{NotAnsweringMessage()});
    slots.NewName = "Flu";
    EXPECT_EQ(slots.PrepareSend(p.rig.state), c.stored != 0);
    EXPECT_EQ(StoredSlot(slots), c.stored);
}

// Slot 1's reply comes 0.125 s before the end of the first of slot 2's two waits, or in its second,
// 0.125 s from either end; it is the closest to its own wait's end, by 0.125 and 0.375 s, as the
// replies fall further behind the questions. Every slot is unread and none is offered to the
// store. When slot 1's reply alone is late, by a whole time-out, it comes as long before the end
// of slot 2's wait: slot 2 is read as free.
INSTANTIATE_TEST_SUITE_P(
    Presets, LateSlotReplies,
    ::testing::Values(LateSlotCase{"EveryReplyInTheNextSlotsFirstWait", 2.5, ":n", SlotRows({}, EverySlot()), 0},
                      LateSlotCase{"EveryReplyInTheNextSlotsSecondWait", 3.5, ":n", SlotRows({}, EverySlot()), 0},
                      LateSlotCase{"TheReplyOfSlot1", 3, ":n01=", SlotRows({{3, "S03"}}, {1}), 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The wait for a slot's name ends at that slot's reply, not at the first whole line: the late
// reply of slot 1 comes in a read of its own while slot 2 is waited for, and slot 2's own comes
// after it.
TEST(Presets, TheWaitForASlotNameReadsPastALateLineToItsOwn) {
    PresetRig p(2);
    constexpr float kTimeout = 0.2f;
    p.rig.Sim(0).SetFaults({.silent = true, .hitOnly = ":n0", .hitUntil = 3}); // slots 1 and 2, after the firmware
    FastSlotReads(p, kTimeout);
    auto& screen = p.rig.env.screen;
    const auto fast = screen.onDoEvents;
    std::thread replies;
    screen.onDoEvents = [&] {
        fast();
        if (screen.statusLines[{StatusWindow::SplashProgress, 0}] != "Reading Vorentix Memory" ||
            screen.progressValue != 2 || replies.joinable())
            return;
        // Slot 2's question goes out right after this turn.
        replies = std::thread([&sim = p.rig.Sim(0)] {
            std::this_thread::sleep_for(std::chrono::duration<double>(0.5 * kTimeout));
            sim.Inject(":n01=S01\r\n");
            std::this_thread::sleep_for(std::chrono::duration<double>(0.5 * kTimeout));
            sim.Inject(":n02=Flu\r\n");
        });
    };
    p.presets.Image1_Click(0);
    replies.join();

    ASSERT_EQ(p.app.Slots.SlotRows.size(), 20u);
    EXPECT_TRUE(IsUnreadRow(p.app.Slots.SlotRows[0]));
    EXPECT_EQ(p.app.Slots.SlotRows[1], "02 Flu");
    EXPECT_EQ(p.app.Slots.SlotRows[2], "03 ");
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

// A program that cannot be built is reported on both models, after the transfer's own message if
// it has one; a model 2 gets no slot window, which would hold the previous program's queue.
TEST(Presets, AProgramThatCannotBeBuiltIsReportedOnBothModels) {
    const struct {
        const char* label;
        int entries;
        const char* duration;
        std::vector<std::string> texts;
    } cases[] = {
        {"not one frequency among the programs", 0, "180", {"No programs selected", "Problem loading programs"}},
        {"a duration beyond a Long", 1, "99999999999", {"Problem loading programs"}},
    };
    for (const auto& c : cases) {
        for (const int model : {1, 2}) {
            SCOPED_TRACE(std::string(c.label) + ", model " + std::to_string(model));
            PresetRig p(model);
            p.app.EntryCount = c.entries;
            p.app.Slots.StoreQueue = {"earlier"};
            p.duration = c.duration;
            p.presets.Image1_Click(kHighPower);
            ASSERT_EQ(p.Texts(), c.texts);
            EXPECT_FALSE(p.rig.env.screen.messages.back().success);
            EXPECT_EQ(p.windowsShown, 0);
            EXPECT_EQ(p.app.Slots.StoreQueue, std::vector<std::string>{"earlier"});
            // Only the search's own commands went out: the firmware reading, and a model 1's handshake.
            EXPECT_EQ(p.rig.Sim(0).Commands().size(), model == 1 ? 3u : 1u);
        }
    }
}

constexpr const char* kLoaded = "Programs successfully loaded";

// What one Blood Purifier and its store came to.
struct StoreRun {
    std::vector<std::string> texts;    // the messages shown, in order
    bool loaded = false;               // "Programs successfully loaded" was shown
    bool stored = false;               // the model 2 holds Blood Purifier in a slot
    std::size_t modelTwoCommands = 0;  // commands the model 2 received
    std::size_t queueToModelOne = 0;   // commands the model 1 received from the store
    bool storePressed = false;         // the store button found a free slot and pressed Command1(1)
    bool sadAfterStore = false;        // a sad message after the store button
    bool logged = false;               // an error-log line of the store
};

// The store runs' waits once the search has chosen its own: short, but a reply that comes at once
// still has 0.2 s to spare on a busy machine.
constexpr float kStoreReply = 0.1f;
constexpr double kStoreList = 0.2;

// The rig of the store runs: the model 2 on COM4 beside a model 1 on COM6 that only a search
// reaches once the model 2 fails it.
struct StoreRig : PresetRig {
    StoreRig() : PresetRig(2, {{6, Model(1, "121")}}) {
        auto& screen = rig.env.screen;
        screen.onDoEvents = [&screen, &state = rig.state] {
            if (screen.statusLines[{StatusWindow::SplashProgress, 0}] != "Searching for Vorentix") {
                state.ReplyTimeout = kStoreReply;
                state.ListTimeout = kStoreList;
            }
        };
    }
    ~StoreRig() {
        // What the model 1 took of the store is counted by the runs, not failed on a second time.
        rig.Sim(1).ExpectViolations(rig.Sim(1).Violations().size());
    }
};

// One Blood Purifier and its store button on the rig. searchAgain: between the two, something
// looks for the generator again, as the test report does.
StoreRun BloodPurifierThenStore(StoreRig& p, bool searchAgain) {
    auto& screen = p.rig.env.screen;
    const std::size_t messagesBefore = screen.messages.size(), logBefore = p.rig.Log().size();
    const std::size_t modelTwoBefore = p.rig.Sim(0).Commands().size();
    p.windowsShown = 0;
    p.presets.Image1_Click(kBloodPurifier);
    StoreRun run;
    std::size_t modelOne = p.rig.Sim(1).Commands().size();
    std::size_t shown = screen.messages.size();
    if (p.windowsShown == 1) {
        if (searchAgain) p.rig.search.ConnectGenerator();
        modelOne = p.rig.Sim(1).Commands().size();
        shown = screen.messages.size();
        MemorySlots& slots = p.app.Slots;
        run.storePressed = slots.PrepareSend(p.rig.state);
        if (run.storePressed) SendMemoryQueue(slots, p.rig.exchange, p.rig.state, screen, p.rig.env.log);
    }
    for (std::size_t i = messagesBefore; i < screen.messages.size(); ++i) run.texts.push_back(screen.messages[i].text);
    run.loaded = std::find(run.texts.begin(), run.texts.end(), kLoaded) != run.texts.end();
    for (const sim::Program& slot : p.rig.Sim(0).Memory().slotPrograms)
        run.stored = run.stored || (slot.name == "Blood Purifier 120 Minutes" && slot.dwell == 800 &&
                                    slot.frequencyList == TrimTrailingCommas(BuiltInProgram(kBloodPurifier).Codes));
    run.modelTwoCommands = p.rig.Sim(0).Commands().size() - modelTwoBefore;
    run.queueToModelOne = p.rig.Sim(1).Commands().size() - modelOne;
    for (std::size_t i = shown; i < screen.messages.size(); ++i) run.sadAfterStore = run.sadAfterStore || !screen.messages[i].success;
    const auto log = p.rig.Log();
    for (std::size_t i = logBefore; i < log.size(); ++i) run.logged = run.logged || log[i].find("Command1_Click") != std::string::npos;
    return run;
}

enum class Fault { HangUp, Silence, Late };

struct Sweep {
    Fault fault;      // hang up after the point, fall silent from it, or answer it alone too late
    bool searchAgain;
    int half = 0;     // 0: every point; 1, 2: the even or the odd ones, two cases of about one length
};

// Late: the reply to command n alone comes 0.3 s after both of its waits (1 s for the firmware
// reading, StoreRig's for the others), early in the next operation's firmware reading.
sim::Faults FaultAt(Fault fault, int n, const std::string& command) {
    switch (fault) {
    case Fault::HangUp: return {.disconnectAfter = n};
    case Fault::Silence: return {.silent = true, .hitFrom = n};
    case Fault::Late: break;
    }
    GeneratorState waits;
    waits.ReplyTimeout = kStoreReply;
    waits.ListTimeout = kStoreList;
    return {.delay = 2 * ReplyWait(waits, command, SentFor::ProgramLoad) + 0.3, .hitFrom = n, .hitUntil = n + 1};
}

const char* FaultName(Fault fault) {
    switch (fault) {
    case Fault::HangUp: return "hang-up after ";
    case Fault::Silence: return "silent from ";
    case Fault::Late: break;
    }
    return "late at ";
}

std::string SweepName(const Sweep& sweep) {
    const char* names[] = {"HangUp", "Silence", "Late"};
    const char* halves[] = {"", "EvenPoints", "OddPoints"};
    return std::string(names[static_cast<int>(sweep.fault)]) + (sweep.searchAgain ? "ThenSearch" : "") +
           halves[sweep.half];
}

class PresetsThenStore : public ::testing::TestWithParam<Sweep> {};

// Every point at which the model 2 can hang up, fall silent or answer one command too late during
// a Blood Purifier and its store: "Programs successfully loaded" never follows a command without its
// reply nor leaves the program unstored, no command of the store reaches the model 1, and the run
// never ends in silence. A search between preset and store (as the test report makes) finds the
// model 1 once the model 2 is gone. After a late reply, the next press stores the program.
TEST_P(PresetsThenStore, AGeneratorThatFailsAtAnyPointIsNeverReportedAsStored) {
    const auto [fault, searchAgain, half] = GetParam();
    StoreRig controlRig;
    const StoreRun control = BloodPurifierThenStore(controlRig, searchAgain);
    ASSERT_TRUE(control.loaded && control.stored);
    EXPECT_EQ(control.texts, std::vector<std::string>{kLoaded});
    const Rows commands = controlRig.rig.Sim(0).Commands();
    const int points = static_cast<int>(commands.size());
    int swept = 0, loaded = 0, loadedNotStored = 0, silentEnds = 0, nextStored = 0;
    std::size_t toModelOne = 0;
    for (int n = half == 2 ? 1 : 0; n < points; n += half ? 2 : 1, ++swept) {
        SCOPED_TRACE(FaultName(fault) + std::to_string(n));
        StoreRig p;
        p.rig.Sim(0).SetFaults(FaultAt(fault, n, commands[static_cast<std::size_t>(n)]));
        const StoreRun run = BloodPurifierThenStore(p, searchAgain);
        loaded += run.loaded;
        loadedNotStored += run.loaded && !run.stored;
        toModelOne += run.queueToModelOne;
        silentEnds += run.texts.empty();
        EXPECT_EQ(run.queueToModelOne, 0u);
        EXPECT_FALSE(run.texts.empty());
        if (fault == Fault::Late) {
            // A late reply may cost a slot's name, never the program; the generator answers on.
            EXPECT_TRUE(!run.loaded || run.stored);
            p.rig.Sim(0).SetFaults({});
            const StoreRun next = BloodPurifierThenStore(p, false);
            nextStored += next.loaded && next.stored;
            EXPECT_EQ(next.texts, std::vector<std::string>{kLoaded});
            continue;
        }
        EXPECT_FALSE(run.loaded);
        if (run.storePressed) {
            EXPECT_TRUE(run.sadAfterStore);
            EXPECT_TRUE(run.logged);
        }
    }
    const char* halves[] = {"", ", the even ones", ", the odd ones"};
    std::printf("%s points%s%s: %d; success shown at %d (%d without the program stored), %zu store commands to "
                "the model 1, %d ends in silence, next press stored %d\n",
                FaultName(fault), searchAgain ? " with a search before the store" : "", halves[half], swept, loaded,
                loadedNotStored, toModelOne, silentEnds, nextStored);
}

INSTANTIATE_TEST_SUITE_P(Faults, PresetsThenStore,
                         ::testing::Values(Sweep{Fault::HangUp, false}, Sweep{Fault::Silence, false, 1},
                                           Sweep{Fault::Silence, false, 2}, Sweep{Fault::HangUp, true},
                                           Sweep{Fault::Late, false}),
                         [](const auto& info) { return SweepName(info.param); });

// A model 2 slow with the frequency list, as a long list makes it, is not a silent one: the store
// waits for its reply as long as a model 1's transfer does, and the program is stored with the
// commands of a generator that answers at once. A load's list of one code (a run list of one
// frequency, played in a loop) gets the same wait as any other load's.
TEST(Presets, AFrequencyListAnsweredLateIsWaitedForOnBothModels) {
    const auto commandsOf = [](const CheckedSimulator& sim) {
        Rows commands = sim.Commands();
        for (std::string& c : commands) c = CommandHead(c);
        return commands;
    };
    const std::pair<int, double> runs[] = {
        {kBloodPurifier, 0.0}, {kBloodPurifier, 1.0}, {kBloodPurifier, 5.0}, {kLowPower, 0.0}, {kLowPower, 1.0}};
    std::map<std::pair<int, int>, Rows> control; // by program and model
    for (const auto& [program, late] : runs) {
        for (const int model : {1, 2}) {
            SCOPED_TRACE("program " + std::to_string(program) + ", model " + std::to_string(model) + ", late by " +
                         std::to_string(late) + " s");
            PresetRig p(model);
            p.rig.Sim(0).SetFaults({.delay = late, .hitOnly = ":w12="});
            p.presets.Image1_Click(program);
            if (model == 2) {
                ASSERT_EQ(p.windowsShown, 1);
                ASSERT_TRUE(p.app.Slots.PrepareSend(p.rig.state));
                SendMemoryQueue(p.app.Slots, p.rig.exchange, p.rig.state, p.rig.env.screen, p.rig.env.log);
                EXPECT_EQ(p.rig.Sim(0).Memory().slotPrograms[0].name,
                          program == kBloodPurifier ? "Blood Purifier 120 Minutes" : "Flu A");
            }
            const std::string ran =
                program == kBloodPurifier ? "Blood Purifier is now running" : "Programs now running in low-power mode";
            EXPECT_EQ(p.Texts(), std::vector<std::string>{model == 1 ? ran : kLoaded});
            EXPECT_TRUE(p.rig.Log().empty());
            Rows& expected = control[{program, model}];
            if (late == 0) expected = commandsOf(p.rig.Sim(0));
            else EXPECT_EQ(commandsOf(p.rig.Sim(0)), expected);
        }
    }
}

// A reply that comes after both of its waits belongs to its own command: the press fails, and the
// next press takes none of the stray lines for its replies, on a model 1 as on a model 2.
TEST(Presets, AReplyTooLateForItsCommandIsNotTakenByTheNextPress) {
    for (const int model : {1, 2}) {
        PresetRig control(model);
        control.presets.Image1_Click(kBloodPurifier);
        const Rows commands = control.rig.Sim(0).Commands();
        for (int n = 0; n < static_cast<int>(commands.size()); ++n) {
            // The long waits of the firmware reading and the frequency list, and the slot names
            // that a model 2's press reads past itself, are left to the sweep above.
            const bool lastSlot = commands[n] == cmd::QuerySlotName(20);
            if (n == 0 || commands[n].rfind(":w12=", 0) == 0 || (model == 2 && !lastSlot)) continue;
            for (const double late : {1.3, 3.0}) {
                SCOPED_TRACE("model " + std::to_string(model) + ", command " + commands[n] + " late by " +
                             std::to_string(late) + " s");
                PresetRig p(model);
                p.rig.Sim(0).SetFaults({.delay = late, .hitFrom = n, .hitUntil = n + 1});
                // A field count whose list never went out waits for it when the next press sends its own.
                if (commands[n].rfind(":w10=", 0) == 0 || commands[n].rfind(":w11=", 0) == 0)
                    p.rig.Sim(0).ExpectViolations(1);
                p.presets.Image1_Click(kBloodPurifier);
                const std::size_t first = p.rig.env.screen.messages.size();
                ASSERT_GE(first, 1u);
                EXPECT_FALSE(p.rig.env.screen.messages.back().success);
                // The operator reads the message; the reply comes while the next press reads the firmware.
                std::this_thread::sleep_for(std::chrono::duration<double>(late - 0.8 - 0.3 > 0 ? late - 0.8 - 0.3 : 0));
                p.rig.Sim(0).SetFaults({});
                p.windowsShown = 0;
                p.presets.Image1_Click(kBloodPurifier);
                const Rows all = p.Texts();
                const Rows texts(all.begin() + static_cast<long>(first), all.end());
                if (model == 1) {
                    EXPECT_EQ(texts, std::vector<std::string>{"Blood Purifier is now running"});
                } else {
                    EXPECT_TRUE(texts.empty());
                    EXPECT_EQ(p.windowsShown, 1);
                    EXPECT_EQ(p.app.Slots.SlotRows.size(), 20u);
                    for (const std::string& row : p.app.Slots.SlotRows) EXPECT_FALSE(IsUnreadRow(row)) << row;
                }
            }
        }
    }
}

// A model 2 answered an earlier operation; then its firmware reading fails. The model of the earlier
// reading stays, but a version that did not come is unknown, not old: the next press and the test
// report say "not detected", never that the firmware is out of date, and send nothing more.
struct FirmwareFault {
    const char* name;
    sim::Faults faults; // hitOnly ":r00=" is added; a hang-up comes at the reading
    const char* firmware = "200";
    friend void PrintTo(const FirmwareFault& c, std::ostream* os) { *os << c.name; }
};

class UnreadFirmware : public ::testing::TestWithParam<FirmwareFault> {};

TEST_P(UnreadFirmware, IsNotDetectedNotOutOfDate) {
    const FirmwareFault& c = GetParam();
    const std::string notDetected = "Vorentix firmware not detected. Please try again.\r\n"
                                    "If you continue having problems, please update your firmware using the top "
                                    "menu and try again.";
    for (const bool report : {false, true}) {
        SCOPED_TRACE(report ? "Utils > Test Report" : "a preset");
        PresetRig p(2);
        p.presets.Image1_Click(kBloodPurifier);
        ASSERT_EQ(p.windowsShown, 1);
        ASSERT_TRUE(p.Texts().empty());
        sim::Faults faults = c.faults;
        faults.hitOnly = ":r00=";
        if (faults.disconnectAfter == 0) faults.disconnectAfter = static_cast<int>(p.rig.Sim(0).Commands().size());
        p.rig.Sim(0).SetFaults(faults);
        sim::Behaviour behaviour = Model(2, c.firmware).behaviour;
        p.rig.Sim(0).SetBehaviour(behaviour);
        const std::size_t before = p.rig.Sim(0).Commands().size();

        const auto start = std::chrono::steady_clock::now();
        if (report) {
            Maintenance maintenance([&] { return p.rig.search.ConnectGenerator(); }, p.rig.exchange, p.rig.state,
                                    p.rig.env.folders, p.rig.env.screen, p.rig.env.log, "1");
            EXPECT_FALSE(maintenance.mnuTestReport_Click().has_value());
        } else {
            p.presets.Image1_Click(kBloodPurifier);
            EXPECT_EQ(p.windowsShown, 1);
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(p.Texts(), std::vector<std::string>{notDetected});
        EXPECT_EQ(p.rig.Sim(0).Commands().size(), before + 1); // the firmware reading alone
        EXPECT_EQ(p.rig.state.GeneratorModel, 2);
        EXPECT_FALSE(p.rig.state.Identified);
        std::printf("[ figures  ] %s, %s: \"%s\" after %.2f s\n", c.name, report ? "test report" : "preset",
                    p.Texts().empty() ? "" : p.Texts()[0].substr(0, p.Texts()[0].find('\r')).c_str(), took.count());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Presets, UnreadFirmware,
    ::testing::Values(FirmwareFault{"Silent", {.silent = true}},
                      FirmwareFault{"UnpluggedAtTheReading", {.disconnectAfter = 0}},
                      FirmwareFault{"WithoutItsLineEnd", {.noLineEnding = true}},
                      FirmwareFault{"Garbled", {}, "x"},
                      FirmwareFault{"TooLate", {.delay = 2.3}}),
    [](const auto& info) { return std::string(info.param.name); });

// The model 2 that a Blood Purifier was queued for is unplugged, and a model 1 comes up on its port
// whose firmware reading fails: the search keeps the model and port of the earlier reading and
// says the firmware was not detected: it identified nothing. The store sends nothing, not even
// one command, and the operator is told to load the program again.
TEST(Presets, AStoreAfterASearchThatIdentifiedNothingSendsNothing) {
    const struct {
        const char* label;
        sim::Faults faults;
    } cases[] = {
        {"no reply to the firmware reading", {.silent = true, .hitOnly = ":r00="}},
        {"the firmware reply 2.3 s late", {.delay = 2.3, .hitOnly = ":r00="}},
        {"the firmware reply without its line end", {.noLineEnding = true, .hitOnly = ":r00="}},
        {"silent throughout", {.silent = true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PresetRig p(2);
        p.presets.Image1_Click(kBloodPurifier);
        ASSERT_EQ(p.windowsShown, 1);
        sim::Behaviour modelOne = Model(1, "121").behaviour;
        p.rig.Sim(0).SetBehaviour(modelOne);
        p.rig.Sim(0).SetFaults(c.faults);
        const std::size_t before = p.rig.Sim(0).Commands().size();

        EXPECT_FALSE(p.rig.search.ConnectGenerator()); // what Utils > Test Report does first
        ASSERT_EQ(p.Texts().size(), 1u);
        const std::size_t searched = p.rig.Sim(0).Commands().size();
        EXPECT_EQ(searched, before + 1); // the firmware reading alone
        ASSERT_TRUE(p.app.Slots.PrepareSend(p.rig.state));
        SendMemoryQueue(p.app.Slots, p.rig.exchange, p.rig.state, p.rig.env.screen, p.rig.env.log);

        EXPECT_EQ(p.rig.Sim(0).Commands().size(), searched);
        EXPECT_EQ(p.Texts().back(), kNotConnectedAsLoaded);
        EXPECT_FALSE(p.rig.env.screen.messages.back().success);
    }
}

TEST(SlotNameFromReply, TakesTheLineOfTheAskedSlot) {
    const struct {
        const char* received;
        int slot;
        std::optional<std::string> name;
        const char* terminator = "\r\n";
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
        // The line ends where the generator's terminator says, not at a fixed CR LF.
        {":n01=S01\n:n02=Flu\n", 2, "Flu", "\n"},
        {":n02=Flu\r\n", 2, std::nullopt, "\n\r"},
        {":n02=Flu\n\r", 2, "Flu", "\n\r"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SlotNameFromReply(c.received, c.slot, c.terminator), c.name) << c.received;
}

} // namespace
} // namespace vx::test
