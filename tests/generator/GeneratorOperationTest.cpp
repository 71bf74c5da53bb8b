#include "generator/GeneratorOperation.h"

#include <gtest/gtest.h>

#include "Rig.h"
#include "generator/Maintenance.h"
#include "generator/MemorySlots.h"
#include "generator/Presets.h"

namespace vx::test {
namespace {

using Rows = std::vector<std::string>;

enum class Operation { Preset, TestReport, Save, Erase, Store };

const char* Name(Operation op) {
    switch (op) {
    case Operation::Preset: return "preset";
    case Operation::TestReport: return "test report";
    case Operation::Save: return "save";
    case Operation::Erase: return "erase";
    case Operation::Store: return "store";
    }
    return "";
}

// Every operation that talks to the generator, over one model 2 on COM1, found and connected.
struct Generator {
    Generator() : rig({{1, Model(2, "200")}}) {
        EXPECT_TRUE(rig.search.ConnectGenerator());
        for (int s = 1; s <= kSlotCount; ++s) store.SlotRows.push_back(SlotRow(s, ""));
        store.StoreQueue = {":w09=0,", ":w07=0,", ":w08=0,", ":w10=1,", ":w11=0,1,", ":w12=", ":w13=180,"};
        store.FreqStrn = ":w12=57,";
        store.QueuedForPort = rig.state.PortIndex;
        store.NewName = "Flu";
        EXPECT_TRUE(store.PrepareSend(rig.state));
    }

    void Run(Operation op) {
        switch (op) {
        case Operation::Preset: presets.Image1_Click(kBloodPurifier); break;
        case Operation::TestReport: maintenance.mnuTestReport_Click(); break;
        case Operation::Save: maintenance.mnuSaveVorentixMemory_Click(); break;
        case Operation::Erase:
            screen().answers = {"Yes"};
            maintenance.mnuEraseVorentix_Click();
            break;
        case Operation::Store: SendMemoryQueue(store, rig.exchange, rig.state, screen(), rig.env.log); break;
        }
    }
    ScriptedScreen& screen() { return rig.env.screen; }
    Rows Commands() { return rig.Sim(0).Commands(); }
    Rows Messages() {
        Rows texts;
        for (const auto& m : screen().messages) texts.push_back(m.text);
        return texts;
    }

    Rig rig;
    AppState app;
    MemorySlots store;
    Presets presets{{app, rig.state, rig.exchange, rig.search, screen(), rig.env.log},
                    {[] { return std::string("180"); }, [](int) { return std::string("Purifier"); }, [] {}}};
    Maintenance maintenance{[this] { return rig.search.ConnectGenerator(); }, rig.exchange, rig.state,
                            rig.env.folders, screen(), rig.env.log, "20260820"};
};

// An operation started in a turn that another one gives the window system does nothing: the
// generator gets exactly what the running one sends alone, and no word of the second is shown.
// Once the first has ended, the second runs again.
TEST(GeneratorOperation, OnlyOneOperationTalksToTheGeneratorAtATime) {
    const Operation all[] = {Operation::Preset, Operation::TestReport, Operation::Save, Operation::Erase,
                             Operation::Store};
    for (Operation running : {Operation::Store, Operation::TestReport, Operation::Preset}) {
        Generator alone;
        const int before = alone.screen().turns;
        alone.Run(running);
        const int turns = alone.screen().turns - before;
        ASSERT_GE(turns, 2) << Name(running);
        const Rows sent = alone.Commands();
        const Rows shown = alone.Messages();

        for (Operation second : all) {
            SCOPED_TRACE(std::string(Name(second)) + " during the " + Name(running));
            Generator both;
            // The turn before the last: the running operation has more to send after it.
            both.screen().AtTurn(turns - 1, [&] { both.Run(second); });
            both.Run(running);
            EXPECT_EQ(both.Commands(), sent);
            EXPECT_EQ(both.Messages(), shown);
            EXPECT_TRUE(both.screen().questions.empty());

            both.Run(second);
            EXPECT_GT(both.Commands().size(), sent.size());
        }
    }
}

// A refused operation leaves the running one's hold alone: one more started in a later turn of the
// same store is refused too, and the generator still gets only the store.
TEST(GeneratorOperation, ARefusedOperationKeepsTheRunningOnesHold) {
    Generator alone;
    const int before = alone.screen().turns;
    alone.Run(Operation::Store);
    const int turns = alone.screen().turns - before;
    ASSERT_GE(turns, 3);
    const std::pair<Operation, Operation> refused[] = {
        {Operation::Preset, Operation::TestReport},
        {Operation::TestReport, Operation::Save},
        {Operation::Erase, Operation::Preset},
    };
    for (const auto& [first, then] : refused) {
        SCOPED_TRACE(std::string(Name(first)) + ", then " + Name(then) + " during the store");
        Generator both;
        both.screen().AtTurn(turns - 2, [&, first = first] { both.Run(first); });
        both.screen().AtTurn(turns - 1, [&, then = then] { both.Run(then); });
        both.Run(Operation::Store);
        EXPECT_EQ(both.Commands(), alone.Commands());
        EXPECT_EQ(both.Messages(), alone.Messages());
        EXPECT_FALSE(both.rig.state.OperationRunning);
    }
}

} // namespace
} // namespace vx::test
