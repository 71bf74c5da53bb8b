/*
 * Tests SerialExchange's sending, reply reading and port opening against simulated generators on
 * pseudo-terminals, built by Rig with one generator on COM3. Rig::Open takes a COM number and
 * passes index COM minus one, so most tests send to index 2. They check the returned reply, what
 * the simulator received, the error log and, for long texts, the sleeps recorded by the skipping
 * clock.
 */
#include "generator/SerialExchange.h"

#include <gtest/gtest.h>

#include "Rig.h"

namespace vx::test {
namespace {

// The line ending is appended on sending, since the simulator records commands without it, and it
// marks where a reply ends; the returned reply keeps it.
constexpr const char* kCrLf = "\r\n";

TEST(SerialExchange, ReplyIsEverythingUpToTheLineEndingEvenWhenItArrivesInPieces) {
    sim::Options options = Model(1, "121");
    options.faults.split = true; // ":r00=121," then CR then LF, in three writes 0.1 s apart
    options.faults.splitGap = 0.1;
    Rig rig({{3, options}});
    ASSERT_TRUE(rig.Open(3));

    // The three pieces span two gaps of 0.1 s, so the whole line is in well before the 0.4 s
    // time-out.
    EXPECT_EQ(rig.exchange.SendCommand(2, ":r00=0,", kCrLf, 0.4), ":r00=121,\r\n");
    EXPECT_EQ(rig.Sim(0).Commands(), std::vector<std::string>{":r00=0,"});
}

// Each case names a simulator fault, the time-out passed to SendCommand and the reply expected
// back; PrintTo names the case in test output.
struct LateCase {
    const char* name;
    sim::Faults faults;
    double timeout;
    const char* reply;
    friend void PrintTo(const LateCase& c, std::ostream* os) { *os << c.name; }
};

class LateReplies : public ::testing::TestWithParam<LateCase> {};

// The wait is two periods of the time-out: what is whole by then counts, nothing else does, and
// the command goes out once. None of it is an error worth a log line.
TEST_P(LateReplies, CountOnlyWhenWholeWithinTwoPeriods) {
    const LateCase& c = GetParam();
    sim::Options options = Model(1, "121");
    options.faults = c.faults;
    Rig rig({{3, options}});
    ASSERT_TRUE(rig.Open(3));

    EXPECT_EQ(rig.exchange.SendCommand(2, ":r00=0,", kCrLf, c.timeout), c.reply);
    EXPECT_EQ(rig.Sim(0).Commands().size(), 1u);
    EXPECT_TRUE(rig.Log().empty());
}

// A delay of 1.5 s with a 1.0 s time-out falls inside the two-period wait of 2.0 s, so that reply
// still counts; silence or a missing line ending gives an empty reply.
INSTANTIATE_TEST_SUITE_P(SerialExchange, LateReplies,
                         ::testing::Values(LateCase{"Silent", {.silent = true}, 0.1, ""},
                                           LateCase{"NoLineEnding", {.noLineEnding = true}, 0.1, ""},
                                           LateCase{"InTheSecondPeriod", {.delay = 1.5}, 1.0, ":r00=121,\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SerialExchange, DiscardsWhatWaitedInThePortBeforeTheCommand) {
    Rig rig({{3, Model(1, "121")}});
    ASSERT_TRUE(rig.Open(3));
    rig.Sim(0).Inject(":r52=3700,\r\n"); // a reply that came too late for an earlier command
    // Waiting until the stale reply is really in the port's input makes the test show it is
    // discarded, not merely not yet arrived.
    ASSERT_TRUE(rig.port.WaitForData(5.0));

    EXPECT_EQ(rig.exchange.SendCommand(2, ":r00=0,", kCrLf, 0.4), ":r00=121,\r\n");
}

TEST(SerialExchange, ALateReplyIsDrainedBeforeTheNextCommand) {
    sim::Options options = Model(1, "121");
    options.faults.delay = 0.6;
    Rig rig({{3, options}});
    ASSERT_TRUE(rig.Open(3));

    // The 0.6 s delay passes the 0.4 s two-period wait, so this returns empty and leaves the late
    // reply on its way.
    EXPECT_EQ(rig.exchange.SendCommand(2, ":r52=0,", kCrLf, 0.2), "");
    // With faults cleared, the next reply comes at once.
    rig.Sim(0).SetFaults({});
    ASSERT_TRUE(rig.port.WaitForData(5.0)); // the late ":r52=" reply arrives

    // Getting the ":r00=" reply rather than the late ":r52=" one shows the leftover was drained
    // first.
    EXPECT_EQ(rig.exchange.SendCommand(2, ":r00=0,", kCrLf, 0.4), ":r00=121,\r\n");
}

struct UnsentCase {
    const char* name;
    int portIndex;
    bool open;
    friend void PrintTo(const UnsentCase& c, std::ostream* os) { *os << c.name; }
};

class NothingSent : public ::testing::TestWithParam<UnsentCase> {};

TEST_P(NothingSent, WhenThePortIndexIsOutOfRangeOrThePortIsClosed) {
    const UnsentCase& c = GetParam();
    Rig rig({{3, Model(1, "121")}});
    if (c.open) {
        ASSERT_TRUE(rig.Open(3));
    }

    EXPECT_EQ(rig.exchange.SendCommand(c.portIndex, ":r00=0,", kCrLf, 0.4), "");
    // Zero bytes at the simulator shows nothing was written, and the empty log shows these
    // refusals are silent.
    EXPECT_EQ(rig.Sim(0).BytesReceived(), 0u);
    EXPECT_TRUE(rig.Log().empty());
}

INSTANTIATE_TEST_SUITE_P(SerialExchange, NothingSent,
                         ::testing::Values(UnsentCase{"NoGenerator", -1, true}, UnsentCase{"PastCom127", 127, true},
                                           UnsentCase{"PortClosed", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PieceCase {
    std::size_t length; // line ending included
    // Bytes the simulator had received at each pause, one entry per pause.
    std::vector<std::size_t> sentAtEachPause;
    friend void PrintTo(const PieceCase& c, std::ostream* os) { *os << c.length << " characters"; }
};

class Pieces : public ::testing::TestWithParam<PieceCase> {};

// A long text goes out 6000 characters at a time with a 4-second pause after each piece but the
// last; at each pause exactly the pieces so far have reached the generator.
TEST_P(Pieces, SixThousandCharactersAtATimeWithAPauseBetween) {
    const PieceCase& c = GetParam();
    Rig rig({{3, Model(1, "121")}});
    ASSERT_TRUE(rig.Open(3));
    std::vector<std::size_t> arrived;
    // Runs at each sleep: at the second pause it waits for 12000 bytes, then gives a 12001st byte
    // 0.3 s to show up if it was sent early.
    rig.clock.onSleep = [&](double) {
        const std::size_t expected = (arrived.size() + 1) * 6000;
        rig.Sim(0).WaitForBytes(expected, 5.0);
        rig.Sim(0).WaitForBytes(expected + 1, 0.3); // anything sent too early would show now
        arrived.push_back(rig.Sim(0).BytesReceived());
    };
    // The head ":w12=" (5 characters), length minus 7 sevens and the 2-character line ending make
    // length bytes; for 6001 that is 5994 sevens and one pause after the first 6000.
    const std::string command = ":w12=" + std::string(c.length - 7, '7');
    rig.Sim(0).ExpectViolations(1); // a text of that length, not a frequency list

    EXPECT_EQ(rig.exchange.SendCommand(2, command, kCrLf, 2.0), ":ok\r\n");
    EXPECT_EQ(arrived, c.sentAtEachPause);
    // One 4-second sleep per pause and none after the last piece.
    EXPECT_EQ(rig.clock.sleeps, std::vector<double>(c.sentAtEachPause.size(), 4.0));
    EXPECT_EQ(rig.Sim(0).BytesReceived(), c.length);
    EXPECT_EQ(rig.Sim(0).Memory().working.frequencyList.size(), c.length - 7);
}

// 6000 characters fit one piece with no pause; 12001 need three pieces and two pauses.
INSTANTIATE_TEST_SUITE_P(SerialExchange, Pieces,
                         ::testing::Values(PieceCase{6000, {}}, PieceCase{6001, {6000}},
                                           PieceCase{12001, {6000, 12000}}),
                         [](const auto& info) { return "Of" + std::to_string(info.param.length) + "Characters"; });

TEST(SerialExchange, AGeneratorThatGoesAwayLogsTheCommandAndItsComNumber) {
    sim::Options options = Model(1, "121");
    // The generator answers one command and then goes away.
    options.faults.disconnectAfter = 1;
    Rig rig({{3, options}});
    ASSERT_TRUE(rig.Open(3));
    ASSERT_EQ(rig.exchange.SendCommand(2, ":r00=0,", kCrLf, 0.4), ":r00=121,\r\n");

    EXPECT_EQ(rig.exchange.SendCommand(2, ":r52=0,", kCrLf, 0.4), "");
    const auto log = rig.Log();
    ASSERT_EQ(log.size(), 1u);
    // The log names the command and the COM number 3, not the port index 2.
    EXPECT_EQ(log[0].rfind("Error in WriteToPort  :r52=0,, Generator 3  ", 0), 0u) << log[0];
}

TEST(SerialExchange, APortThatAnotherProgramHoldsDoesNotOpen) {
    Rig rig({{3, Model(1, "121")}});
    // A second port object opens COM3 first and holds it.
    PosixSerialPort other([&](int com) { return rig.ports.DevicePath(com); });
    other.Open(3);

    EXPECT_FALSE(rig.Open(3));
    EXPECT_FALSE(rig.port.IsOpen());
    EXPECT_FALSE(rig.Open(127)); // no device behind COM127
    const auto log = rig.Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].rfind("Error in OpenPort  SerialPort, COM3: ", 0), 0u) << log[0];
    EXPECT_EQ(log[1].rfind("Error in OpenPort  SerialPort, COM127: ", 0), 0u) << log[1];

    other.Close();
    // Once the other holder closes, the same COM opens, so the earlier failure came from the hold.
    EXPECT_TRUE(rig.Open(3));
}

} // namespace
} // namespace vx::test
