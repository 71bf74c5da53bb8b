#include "tools/simulator/Simulator.h"

#include <gtest/gtest.h>

#include "Rig.h"
#include "generator/CommandSet.h"

namespace vx::test {
namespace {

class SimulatorOnPty : public ::testing::Test {
protected:
    std::string Send(const std::string& command) { return rig.exchange.SendCommand(2, command, "\r\n", 1.0); }
    void SetUp() override { ASSERT_TRUE(rig.Open(3)); }

    Rig rig{{{3, Model(2, "200")}}};
};

// Every command gets a line that ends in CR LF, and the reply the command set names.
TEST_F(SimulatorOnPty, AnswersEveryCommandOfTheSet) {
    const struct {
        std::string command;
        const char* reply;
    } cases[] = {
        {":r00=0,", ":r00=200,\r\n"},  {":w09=1,", ":ok\r\n"},     {":w07=1,", ":ok\r\n"},
        {":w08=1,", ":ok\r\n"},        {":w10=3,", ":ok\r\n"},     {":w11=0,3,", ":ok\r\n"},
        {":w12=57,309,9999999,", ":ok\r\n"},                       {":w13=180,", ":ok\r\n"},
        {":n00=Flu", ":ok\r\n"},       {":w15=04,", ":ok\r\n"},    {":n04=?,", ":n04=Flu\r\n"},
        {":n05=?,", ":n05=-\r\n"},     {":n04=?", ":n04=Flu\r\n"}, {":r07=?,", ":r07=3,180,1,1,57,309,9999999,\r\n"},
        {":w31=3000,", ":ok\r\n"},     {":r52=0,", ":r52=4100,\r\n"}, {":r51=0,", ":r51=3000,\r\n"},
        {":r90=0,", ":r90=0,\r\n"},    {":w09=0,", ":ok\r\n"},     {"hello", ":er\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(Send(c.command), c.reply) << c.command;

    const sim::GeneratorMemory memory = rig.Sim(0).Memory();
    EXPECT_TRUE(memory.outputOn);
    EXPECT_EQ(memory.testSetup, "3000,");
    const sim::Program& slot4 = memory.slotPrograms[3];
    EXPECT_EQ(slot4.name, "Flu");
    EXPECT_TRUE(slot4.highPower);
    EXPECT_TRUE(slot4.dcMode);
    EXPECT_EQ(slot4.fieldCount, 3);
    EXPECT_EQ(slot4.fieldRange, "0,3,");
    EXPECT_EQ(slot4.frequencyList, "57,309,9999999");
    EXPECT_EQ(slot4.dwell, 180);
    ASSERT_EQ(rig.Sim(0).Commands().size(), std::size(cases));
    EXPECT_EQ(rig.Sim(0).Commands().back(), "hello");
}

TEST_F(SimulatorOnPty, ClearingASlotLeavesItNamelessAndEmpty) {
    for (const char* command : {":w10=2,", ":w12=57,57,", ":n00=Old", ":w15=12,"}) Send(command);
    ASSERT_EQ(Send(":n12=?,"), ":n12=Old\r\n");

    for (const char* command : {":n00=", ":w10=0,", ":w15=12,"}) Send(command);
    EXPECT_EQ(Send(":n12=?,"), ":n12=-\r\n");
    EXPECT_EQ(rig.Sim(0).Memory().slotPrograms[11].fieldCount, 0);
}

// Saving the memory reads each slot and stores it back: the slots stay as they were.
TEST_F(SimulatorOnPty, ReadingASlotAndStoringItBackChangesNothing) {
    for (const char* command : {":w10=1,", ":w12=395,", ":w13=800,", ":n00=A", ":w15=01,", ":w10=2,",
                                ":w12=57,57,", ":n00=B", ":w15=02,"})
        Send(command);
    const auto before = rig.Sim(0).Memory().slotPrograms;
    for (int slot = 1; slot <= 20; ++slot) {
        Send(cmd::DumpSlotName(slot));
        Send(cmd::QueryMemoryState());
        Send(cmd::StoreInSlot(slot));
    }
    EXPECT_EQ(rig.Sim(0).Memory().slotPrograms, before);
}

TEST_F(SimulatorOnPty, ReadingsCanBeSet) {
    sim::Behaviour behaviour;
    behaviour.model = 2;
    behaviour.battery = 3799;
    behaviour.outputReading = 2499;
    rig.Sim(0).SetBehaviour(behaviour);
    EXPECT_EQ(Send(":r52=0,"), ":r52=3799,\r\n");
    EXPECT_EQ(Send(":r51=0,"), ":r51=2499,\r\n");
}

TEST(Simulator, AModel1HasNoMemorySlots) {
    Rig rig({{3, Model(1, "121")}});
    ASSERT_TRUE(rig.Open(3));
    for (const char* command : {":n01=?,", ":w15=01,", ":n00=X", ":w07=1,", ":r07=?,"})
        EXPECT_EQ(rig.exchange.SendCommand(2, command, "\r\n", 1.0), ":er\r\n") << command;
    EXPECT_EQ(rig.exchange.SendCommand(2, ":w81=123456789.", "\r\n", 1.0), ":er\r\n"); // no challenge yet
}

} // namespace
} // namespace vx::test
