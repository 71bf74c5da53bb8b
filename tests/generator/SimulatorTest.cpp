/*
 * These tests drive a simulated generator in two ways: through a pseudo-terminal, using the Rig
 * helper's serial exchange, or directly through SimulatedGenerator::Answer with a Behaviour. They
 * check the reply to each command and how the commands change the simulated memory: the output
 * flag, the test setup and the twenty slot programs. They also cover injected faults such as
 * silence, a missing line end or a hang-up, and the command-line parser. The strict tests check
 * that every command outside the command set is recorded with its reason. A Rig test must open its
 * port with Rig::Open before sending, and it must call ExpectViolations before any bad command it
 * sends on purpose. The last test runs the application's presets, slot queue and maintenance
 * actions on both models and expects no violation.
 */
#include "tools/simulator/Simulator.h"
#include "tools/simulator/CommandLine.h"

#include <gtest/gtest.h>

#include <gtest/gtest-spi.h>

#include <filesystem>
#include <mutex>

#include "Rig.h"
#include "generator/CommandSet.h"
#include "generator/Handshake.h"
#include "generator/Maintenance.h"
#include "generator/Presets.h"

namespace vx::test {
namespace {

// Fixture holding one Rig with a single model-2 simulator (firmware "200") on COM 3. SetUp stops
// the test at once if that port will not open.
class SimulatorOnPty : public ::testing::Test {
protected:
    // Returns the raw text collected by SendCommand up to and including the "\r\n" terminator, so
    // the expected replies below spell out their CR LF.
    std::string Send(const std::string& command) { return rig.exchange.SendCommand(2, command, "\r\n", 1.0); }
    void SetUp() override { ASSERT_TRUE(rig.Open(3)); }

    // The Rig is built from pairs of COM number and simulator options, so Sim(0) is the one
    // simulator listed here.
    Rig rig{{{3, Model(2, "200")}}};
};

// Every command gets a line that ends in CR LF, and the reply the command set names.
TEST_F(SimulatorOnPty, AnswersEveryCommandOfTheSet) {
    // The order matters: the slot store ":w15=04," and the queries after it read the working
    // program that the earlier writes built.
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
    // Must be declared before the send; otherwise the strict simulator fails the test on this
    // command.
    rig.Sim(0).ExpectViolations(1); // "hello"
    for (const auto& c : cases) EXPECT_EQ(Send(c.command), c.reply) << c.command;

    // ":w09=1," turns the output off and ":w09=0," turns it on again, so the last ":w09=0," in the
    // table leaves outputOn true. ":w31=3000," is kept verbatim as testSetup.
    const sim::GeneratorMemory memory = rig.Sim(0).Memory();
    EXPECT_TRUE(memory.outputOn);
    EXPECT_EQ(memory.testSetup, "3000,");
    // ":w15=04," copied the working program into slot 4, which is index 3: name from ":n00=",
    // highPower from ":w07=1,", dcMode from ":w08=1,", count from ":w10=", range from ":w11=",
    // dwell from ":w13=". The list is stored without its closing comma.
    const sim::Program& slot4 = memory.slotPrograms[3];
    EXPECT_EQ(slot4.name, "Flu");
    EXPECT_TRUE(slot4.highPower);
    EXPECT_TRUE(slot4.dcMode);
    EXPECT_EQ(slot4.fieldCount, 3);
    EXPECT_EQ(slot4.fieldRange, "0,3,");
    EXPECT_EQ(slot4.frequencyList, "57,309,9999999");
    EXPECT_EQ(slot4.dwell, 180);
    // Each received command is recorded once, the rejected one included, so there are 20 entries
    // and the last is "hello".
    ASSERT_EQ(rig.Sim(0).Commands().size(), std::size(cases));
    EXPECT_EQ(rig.Sim(0).Commands().back(), "hello");
}

// Stores a 2-field program named "Old" in slot 12. It then stores an empty name with zero fields
// over it, and the slot reads back like an unused one.
TEST_F(SimulatorOnPty, ClearingASlotLeavesItNamelessAndEmpty) {
    for (const char* command : {":w10=2,", ":w12=57,57,", ":n00=Old", ":w15=12,"}) Send(command);
    ASSERT_EQ(Send(":n12=?,"), ":n12=Old\r\n");

    for (const char* command : {":n00=", ":w10=0,", ":w15=12,"}) Send(command);
    // "-" is the same reply an empty slot gives, as ":n05=?," shows in the first test.
    EXPECT_EQ(Send(":n12=?,"), ":n12=-\r\n");
    EXPECT_EQ(rig.Sim(0).Memory().slotPrograms[11].fieldCount, 0);
}

// Saving the memory reads each slot and stores it back: the slots stay as they were.
TEST_F(SimulatorOnPty, ReadingASlotAndStoringItBackChangesNothing) {
    // Slot 1 gets a 1-field program "A" and slot 2 a 2-field program "B"; the other eighteen slots
    // stay empty.
    for (const char* command : {":w10=1,", ":w12=395,", ":w13=800,", ":n00=A", ":w15=01,", ":w10=2,",
                                ":w12=57,57,", ":n00=B", ":w15=02,"})
        Send(command);
    const auto before = rig.Sim(0).Memory().slotPrograms;
    // Runs the application's save sequence for each slot 1 to 20: dump the slot name, query the
    // memory state, then store back into the same slot.
    for (int slot = 1; slot <= 20; ++slot) {
        Send(cmd::DumpSlotName(slot));
        Send(cmd::QueryMemoryState());
        Send(cmd::StoreInSlot(slot));
    }
    EXPECT_EQ(rig.Sim(0).Memory().slotPrograms, before);
}

// The readings come from the Behaviour: ":r52=" reports battery and ":r51=" reports outputReading,
// printed with its fraction kept.
TEST_F(SimulatorOnPty, ReadingsCanBeSet) {
    sim::Behaviour behaviour;
    behaviour.model = 2;
    behaviour.battery = 3799;
    behaviour.outputReading = 2499.5;
    rig.Sim(0).SetBehaviour(behaviour);
    EXPECT_EQ(Send(":r52=0,"), ":r52=3799,\r\n");
    EXPECT_EQ(Send(":r51=0,"), ":r51=2499.5,\r\n");
}

// vorentix-sim refuses a command line that it cannot serve as asked, rather than serve something else.
TEST(SimulatorCommandLine, RefusesWhatItCannotSimulate) {
    // Each argument list must throw UsageError with exactly this message. The message also labels
    // the failure if the parser accepts the list.
    const struct {
        std::vector<std::string> arguments;
        std::string problem;
    } cases[] = {
        {{"--model", "3"}, "--model takes 1 or 2"},
        {{"--model", "0"}, "--model takes 1 or 2"},
        {{"--model", "two"}, "--model needs a number"},
        {{"--com", "128"}, "--com takes 1 to 127"},
        {{"--bridge", "ftdi"}, "--bridge takes cp210x or ch343"},
        {{"--model", "2", "--battery"}, "--battery needs a value"},
        {{"--model", "2", "--fast"}, "unknown option --fast"},
    };
    for (const auto& c : cases) {
        try {
            sim::ParseCommandLine(c.arguments);
            // Reached only when ParseCommandLine returned instead of throwing.
            ADD_FAILURE() << c.problem << ": taken";
        } catch (const sim::UsageError& e) {
            EXPECT_EQ(e.what(), c.problem);
        }
    }
}

// The same options are parsed for both models; only the firmware differs, 1 giving "121" and 2
// giving "200". "--faults-from" and "--faults-until" fill hitFrom and hitUntil, and "--com" fills
// line.com.
TEST(SimulatorCommandLine, TakesEachModelWithItsFirmware) {
    for (const auto& [model, firmware] : {std::pair{1, "121"}, std::pair{2, "200"}}) {
        const sim::CommandLine line = sim::ParseCommandLine(
            {"--model", std::to_string(model), "--com", "7", "--faults-from", "4", "--faults-until", "5",
             "--bare-writes", "--proof-without-head"});
        EXPECT_TRUE(line.options.behaviour.bareWrites);
        EXPECT_TRUE(line.options.behaviour.proofWithoutHead);
        EXPECT_EQ(line.options.faults.hitFrom, 4);
        EXPECT_EQ(line.options.faults.hitUntil, 5);
        EXPECT_EQ(line.options.behaviour.model, model);
        EXPECT_EQ(line.options.behaviour.firmware, firmware);
        EXPECT_EQ(line.com, 7);
    }
}

// A generator that falls silent after a while, or fails only some replies.
TEST(Simulator, FaultsHitFromACommandOnAndOnlyTheCommandsNamed) {
    // hitFrom counts commands from 0, so hitFrom = 2 hits the third command and every later one.
    // hitUntil is exclusive, so hitFrom = 1 with hitUntil = 2 hits only the second command.
    // hitOnly limits the fault to commands that begin with the given prefix, so ":r00=0," in
    // between is answered normally.
    const struct {
        const char* label;
        sim::Faults faults;
        std::vector<std::pair<const char*, const char*>> exchanges; // command, reply
    } cases[] = {
        {"silent from the third command", {.silent = true, .hitFrom = 2},
         {{":r00=0,", ":r00=200,\r\n"}, {":r52=0,", ":r52=4100,\r\n"}, {":r00=0,", ""}, {":r52=0,", ""}}},
        {"no line end for the battery", {.noLineEnding = true, .hitOnly = ":r52="},
         {{":r52=0,", ""}, {":r00=0,", ":r00=200,\r\n"}, {":r52=0,", ""}}},
        {"silent at the second command alone", {.silent = true, .hitFrom = 1, .hitUntil = 2},
         {{":r00=0,", ":r00=200,\r\n"}, {":r52=0,", ""}, {":r52=0,", ":r52=4100,\r\n"}}},
    };
    for (const auto& c : cases) {
        // A fresh Rig per case so the fault counters start from the first command again.
        Rig rig({{3, Model(2, "200")}});
        ASSERT_TRUE(rig.Open(3));
        rig.Sim(0).SetFaults(c.faults);
        // A short 0.1 wait keeps the silent cases quick. A reply without its CR LF also comes back
        // from SendCommand as an empty string.
        for (const auto& [command, reply] : c.exchanges)
            EXPECT_EQ(rig.exchange.SendCommand(2, command, "\r\n", 0.1), reply) << c.label << ": " << command;
    }
}

// A generator that hangs up is gone, as an unplugged one is, and its device number stays its own
// while it lives: a port search after the hang-up never finds a generator that another test
// started meanwhile on a new pseudo-terminal.
TEST(Simulator, AHungUpGeneratorsDeviceIsNotGivenToAnother) {
    // disconnectAfter = 0 makes the generator hang up at its first command, so that command gets
    // no reply.
    sim::Options options = Model(2, "200");
    options.faults.disconnectAfter = 0;
    Rig rig({{3, options}});
    ASSERT_TRUE(rig.Open(3));
    EXPECT_EQ(rig.exchange.SendCommand(2, ":r00=0,", "\r\n", 1.0), "");
    // Closing this side lets the simulator's pseudo-terminal go away; its device path must then be
    // gone from the filesystem.
    rig.port.Close();
    const std::string gone = rig.Sim(0).DevicePath();
    EXPECT_FALSE(std::filesystem::exists(gone));

    // A simulator started afterwards must get a different device path, so a port search cannot
    // mistake it for the one that hung up.
    const sim::Simulator next(Model(2, "200"));
    EXPECT_NE(next.DevicePath(), gone);
}

TEST(Simulator, AModel1HasNoMemorySlots) {
    Rig rig({{3, Model(1, "121")}});
    ASSERT_TRUE(rig.Open(3));
    // Six violations: the five model-2 commands in the loop plus the answer below, which has no
    // challenge before it.
    rig.Sim(0).ExpectViolations(6); // each of them
    for (const char* command : {":n01=?,", ":w15=01,", ":n00=X", ":w07=1,", ":r07=?,"})
        EXPECT_EQ(rig.exchange.SendCommand(2, command, "\r\n", 1.0), ":er\r\n") << command;
    EXPECT_EQ(rig.exchange.SendCommand(2, ":w81=123456789.", "\r\n", 1.0), ":er\r\n"); // no challenge yet
}

// A model 1 past its handshake, as the application leaves it.
void PassHandshake(sim::SimulatedGenerator& generator, const sim::Behaviour& behaviour) {
    const std::string challenge = "918273645";
    const auto reply = ParseHandshakeReply(generator.Answer(cmd::Challenge(challenge), behaviour) + "\r\n");
    ASSERT_TRUE(reply);
    ASSERT_EQ(generator.Answer(cmd::Answer(HandshakeAnswer(challenge, reply->nonce)), behaviour), ":ok");
}

// One strict-simulator case. An empty reason means the command is legal and must record nothing,
// which marks the edge of a limit.
struct BadCase {
    int model;
    bool handshake; // a model 1 passed it first
    std::vector<std::string> before; // taken without a violation
    std::string command;
    const char* reason;
};

// Sixty characters is one over the 59-character name limit; substr(1) gives 59, which is accepted.
const std::string kLongName(60, 'a');

// The cases set out the limits the simulator enforces: dwell 3 to 65535, slots "01" to "20" in two
// digits, names of at most 59 characters from the name set, a field count that must be followed by
// a range and list of that length, and model-1-only or model-2-only commands.
const BadCase kBadCommands[] = {
    {2, false, {}, "hello", "unknown command"},
    {2, false, {}, "", "unknown command"},
    {2, false, {}, ":w14=1,", "unknown command"},
    {2, false, {}, ":r00=1,", "argument \"1,\" is not \"0,\""},
    {2, false, {}, ":r90=0", "argument \"0\" is not \"0,\""},
    {2, false, {}, ":w31=300,", "argument \"300,\" is not \"3000,\""},
    {2, false, {}, ":r07=?", "argument \"?\" is not \"?,\""},
    {2, false, {}, ":w09=2,", "argument \"2,\" is neither \"0,\" nor \"1,\""},
    {2, false, {}, ":w08=1", "argument \"1\" is neither \"0,\" nor \"1,\""},
    {2, false, {}, ":w10=07,", "\"07\" is not a plain decimal number"},
    {2, false, {}, ":w10=-1,", "\"-1\" is not a plain decimal number"},
    {2, false, {}, ":w10= 1,", "\" 1\" is not a plain decimal number"},
    {2, false, {}, ":w10=1", "no closing \",\""},
    {2, false, {}, ":w11=1,1,", "field range \"1,1,\" does not begin with \"0,\""},
    {2, false, {}, ":w11=0,1,", "a field range without a field count"},
    {2, false, {":w10=2,"}, ":w11=0,3,", "field range of 3 after a field count of 2"},
    {2, false, {}, ":w12=57,", "a frequency list without a field count"},
    {2, false, {":w10=2,", ":w11=0,2,"}, ":w12=57,", "a list of 1 fields after a field count of 2"},
    {2, false, {":w10=2,"}, ":w12=-395,57,", "a list of 1 fields after a field count of 2"}, // a minus is no field
    {2, false, {":w10=1,"}, ":w12=57", "no closing \",\""},
    {2, false, {":w10=1,"}, ":w12=57,,", "empty frequency code in the list"},
    {2, false, {":w10=1,"}, ":w12=,", "empty frequency code in the list"},
    {2, false, {":w10=1,"}, ":w12=057,", "frequency code \"057\" is not well formed"},
    {2, false, {":w10=1,"}, ":w12=5,", "frequency code \"5\" is not well formed"},
    {2, false, {":w10=1,"}, ":w12=1234567890,", "frequency code \"1234567890\" is not well formed"},
    {2, false, {":w10=1,"}, ":w12=5.7,", "frequency code \"5.7\" is not well formed"},
    {2, false, {":w10=1,"}, ":w12=-00,", "frequency code \"-00\" is not well formed"},
    {2, false, {":w10=2,", ":w11=0,2,"}, ":w13=180,", ""}, // the dwell may come before the list
    {2, false, {}, ":w13=2,", "dwell 2 outside 3 to 65535"},
    {2, false, {}, ":w13=65536,", "dwell 65536 outside 3 to 65535"},
    {2, false, {}, ":w13=,", "\"\" is not a plain decimal number"},
    {2, false, {":w10=2,", ":w11=0,2,"}, ":w09=0,", "the field count 2 is still waiting for its frequency list"},
    {2, false, {":w10=2,"}, ":w15=03,", "the field count 2 is still waiting for its frequency list"},
    {2, false, {":w10=2,"}, ":w10=3,", "the field count 2 is still waiting for its frequency list"},
    {2, false, {}, ":w15=00,", "slot \"00\" is not 01 to 20"},
    {2, false, {}, ":w15=21,", "slot \"21\" is not 01 to 20"},
    {2, false, {}, ":w15=5,", "slot \"5\" is not 01 to 20"},
    {2, false, {}, ":w15=05", "no closing \",\""},
    {2, false, {}, ":n21=?,", "slot \"21\" is not 01 to 20"},
    {2, false, {}, ":n05=?x", "slot query \"?x\" is neither \"?,\" nor \"?\""},
    {2, false, {}, ":n00=" + kLongName, "name of 60 characters, more than 59"},
    {2, false, {}, ":n00=" + kLongName.substr(1), ""},
    {2, false, {}, ":n00=Flu:A", "name \"Flu:A\" holds a character outside the name set"},
    {2, false, {}, ":n00=Flu\t", "name \"Flu\t\" holds a character outside the name set"},
    {2, false, {}, ":r80=123456789,", "a model-1 command sent to a model 2"},
    {2, false, {}, ":w81=123456789.", "a model-1 command sent to a model 2"},
    {1, true, {}, ":n01=?,", "a model-2 command sent to a model 1"},
    {1, true, {}, ":n00=Flu", "a model-2 command sent to a model 1"},
    {1, true, {}, ":w07=1,", "a model-2 command sent to a model 1"},
    {1, true, {}, ":w15=01,", "a model-2 command sent to a model 1"},
    {1, true, {}, ":r07=?,", "a model-2 command sent to a model 1"},
    {1, false, {":r00=0,", ":r52=0,"}, ":w09=1,", "a write before a passed handshake"},
    {1, false, {}, ":w31=3000,", "a write before a passed handshake"},
    {1, false, {}, ":r80=123456788,", "challenge \"123456788\" repeats a digit"},
    {1, false, {}, ":r80=12345678,", "challenge \"12345678\" is not nine digits 1 to 9"},
    {1, false, {}, ":r80=123456789", "no closing \",\""},
    {1, false, {}, ":w81=12345678.", "answer \"12345678\" is not nine digits 1 to 9"},
    {1, false, {}, ":w81=123456789.", "an answer without a challenge"},
    {1, true, {":w10=1,"}, ":w12=5x7,", "frequency code \"5x7\" is not well formed"},
};

// Each command outside the command set is recorded with its reason, and nothing before it is.
TEST(StrictSimulator, RecordsEachCommandOutsideTheSetWithItsReason) {
    // Each case uses a fresh SimulatedGenerator called directly, with no pseudo-terminal, so only
    // this case's commands can be recorded.
    for (const BadCase& c : kBadCommands) {
        sim::SimulatedGenerator generator;
        sim::Behaviour behaviour;
        behaviour.model = c.model;
        if (c.handshake) PassHandshake(generator, behaviour);
        for (const std::string& command : c.before) generator.Answer(command, behaviour);
        // The streamed message is built only when the assertion fails, so Violations()[0] is read
        // only when there is one.
        ASSERT_TRUE(generator.Violations().empty()) << c.command << ": " << generator.Violations()[0].reason;

        generator.Answer(c.command, behaviour);
        // An empty reason means no violation is expected for the command under test.
        const std::vector<sim::Violation> expected =
            *c.reason ? std::vector<sim::Violation>{{c.command, c.reason}} : std::vector<sim::Violation>{};
        EXPECT_EQ(generator.Violations(), expected) << c.command;
    }
}

// The handshake in its order: a challenge, the proof, the answer, ":ok"; writes only after it.
TEST(StrictSimulator, RecordsAHandshakeOutOfOrder) {
    const std::string challenge = "918273645";
    // wrongProof makes the generator send a wrong proof, refuseAnswer makes it withhold ":ok" to
    // the answer, and wrongAnswer corrupts the answer. unlocked says whether the write that
    // follows is accepted.
    struct Case {
        const char* name;
        bool wrongProof, refuseAnswer, wrongAnswer;
        const char* reason; // of the answer
        bool unlocked;      // the write after it is taken
    } cases[] = {
        {"RightAnswer", false, false, false, "", true},
        {"WrongAnswer", false, false, true, "a wrong answer", false},
        {"AnswerToAWrongProof", true, false, false, "an answer to a wrong proof", true},
        {"AnswerNotAcknowledged", false, true, false, "", false},
    };
    for (const Case& c : cases) {
        sim::SimulatedGenerator generator;
        sim::Behaviour behaviour;
        behaviour.wrongProof = c.wrongProof;
        behaviour.refuseAnswer = c.refuseAnswer;
        const auto reply = ParseHandshakeReply(generator.Answer(cmd::Challenge(challenge), behaviour) + "\r\n");
        ASSERT_TRUE(reply) << c.name;
        std::string answer = HandshakeAnswer(challenge, reply->nonce);
        // Moves the first digit up by one and wraps '9' to '1', so it stays a digit 1 to 9 but
        // differs from the real one; for example '4' becomes '5'.
        if (c.wrongAnswer) answer[0] = answer[0] == '9' ? '1' : static_cast<char>(answer[0] + 1);
        generator.Answer(cmd::Answer(answer), behaviour);
        // A write used as a probe: it records "a write before a passed handshake" unless the
        // answer unlocked the generator.
        generator.Answer(cmd::Output(false), behaviour);

        std::vector<std::string> reasons;
        for (const sim::Violation& v : generator.Violations()) reasons.push_back(v.reason);
        std::vector<std::string> expected;
        if (*c.reason) expected.push_back(c.reason);
        if (!c.unlocked) expected.push_back("a write before a passed handshake");
        EXPECT_EQ(reasons, expected) << c.name;
    }
    // A new challenge locks the generator again until its answer.
    sim::SimulatedGenerator generator;
    sim::Behaviour behaviour;
    PassHandshake(generator, behaviour);
    // The new challenge relocks the generator, so the next write is the single recorded violation.
    generator.Answer(cmd::Challenge(challenge), behaviour);
    generator.Answer(cmd::Output(false), behaviour);
    ASSERT_EQ(generator.Violations().size(), 1u);
    EXPECT_EQ(generator.Violations()[0].reason, "a write before a passed handshake");
}

// The simulator's output names every violation; a test that drives a simulator fails on one
// unless it said it sends it on purpose.
TEST(StrictSimulator, LogsEachViolationAndFailsTheTest) {
    // Static so the captureless log lambda can reach them. The lambda and the check below take the
    // same mutex, so the vector is never read while a line is being appended.
    static std::mutex mutex;
    static std::vector<std::string> log;
    // The block must produce a nonfatal failure whose message contains the command and its reason;
    // any other outcome fails this test.
    EXPECT_NONFATAL_FAILURE(
        {
            sim::Options options = Model(2, "200");
            options.log = [](const std::string& line) {
                std::lock_guard lock(mutex);
                log.push_back(line);
            };
            Rig rig({{3, options}});
            ASSERT_TRUE(rig.Open(3));
            EXPECT_EQ(rig.exchange.SendCommand(2, ":w13=2,", "\r\n", 1.0), ":ok\r\n"); // the reply stays
            EXPECT_EQ(rig.Sim(0).Violations().size(), 1u);
        },
        ":w13=2,  (dwell 2 outside 3 to 65535)");
    std::lock_guard lock(mutex);
    // The log marks received commands with "<-", violations with "!!" followed by the reason and
    // the command, and replies with "->", with CR LF escaped.
    EXPECT_EQ(log, (std::vector<std::string>{"<- :w13=2,", "!! dwell 2 outside 3 to 65535: :w13=2,", "-> :ok\\r\\n"}));
}

// Everything the application sends to either model keeps to the command set: every preset in
// both run modes, the slot store and clear, the test report, the memory save and the erase.
TEST(StrictSimulator, TheApplicationsOwnWorkRecordsNone) {
    // Runs the application's own work against each model on COM 4, the presets in both run modes
    // and all four modes, through the strict simulator.
    for (int model : {1, 2}) {
        Rig rig({{4, Model(model, model == 1 ? "121" : "200")}});
        AppState app;
        app.Selection.Names = {"Flu"};
        // The list mixes a fractional, a negative, a large and a zero frequency.
        app.Frequencies.Lines = {"727", "0.5", "-3.9", "2500000", "0"};
        app.EntryCount = static_cast<int>(app.Frequencies.Lines.size());
        Presets presets{{app, rig.state, rig.exchange, rig.search, rig.env.screen, rig.env.log},
                        {[] { return std::string("5"); }, [](int) { return std::string("Preset\r\nA"); }, [] {}}};
        for (bool repeat : {true, false}) {
            app.RepeatMode = repeat;
            for (int mode = 0; mode < 4; ++mode) {
                presets.Image1_Click(mode);
                // A model 1 has no memory slots, so the slot store and clear run only on a model
                // 2.
                if (model == 1) continue;
                if (mode == 1) { // clear the slot that the first store took
                    app.Slots.NewName.clear();
                    app.Slots.List1_DblClick(0);
                    app.Slots.NewName = "Zap";
                }
                ASSERT_TRUE(app.Slots.PrepareSend(rig.state));
                // Sends the queue that PrepareSend built into app.Slots.
                SendMemoryQueue(app.Slots, rig.exchange, rig.state, rig.env.screen, rig.env.log);
            }
        }
        Maintenance maintenance([&] { return rig.search.ConnectGenerator(); }, rig.exchange, rig.state,
                                rig.env.folders, rig.env.screen, rig.env.log, "1");
        EXPECT_TRUE(maintenance.mnuTestReport_Click()) << model;
        if (model == 2) {
            maintenance.mnuSaveVorentixMemory_Click();
            // Scripted confirmation for the erase dialog, pushed just before the erase.
            rig.env.screen.answers.push_back("Yes");
            maintenance.mnuEraseVorentix_Click();
        }
        EXPECT_EQ(rig.Sim(0).Violations(), std::vector<sim::Violation>{}) << model;
        // More than 60 commands shows the work really reached the generator, so the empty
        // violation list counts for something.
        EXPECT_GT(rig.Sim(0).Commands().size(), 60u) << model;
    }
}

} // namespace
} // namespace vx::test
