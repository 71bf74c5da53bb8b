/*
 * These tests check TransferProgram and DwellTime. A built-in program or a run list becomes seven
 * write commands: a model 1 is sent them at once, while for a model 2 they are queued in app.Slots
 * and nothing is sent. The cases cover frequency coding, field counts, dwell rounding and limits,
 * long lists cut to MaxEntries and sent in pieces, failures part way through, and the 20-second
 * wait for the list on a manual clock. TransferRig sets up the simulator, passes the handshake and
 * then counts faults from the first command after it; Sent returns only those later commands.
 */
#include "generator/Transfer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "Rig.h"
#include "generator/Handshake.h"
#include "support/ManualClock.h"
#include "shell/RunTimeError.h"

namespace vx::test {
namespace {

// PortIndex is zero-based, so COM3 is index 2.
constexpr int kCom = 3;

// Returns n copies of text; a count of zero or less gives an empty string.
std::string Times(const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

// A generator of the model on COM3, its port open, a model 1 past its handshake, and an
// application state around it. The faults count from the first command after the handshake.
struct TransferRig {
    // A negative disconnectAfter is left as it is. Any other value is moved past the handshake
    // commands, so 0 hangs up at the first transfer command.
    explicit TransferRig(int model, sim::Faults faults = {}) : rig({{kCom, Model(model, model == 1 ? "121" : "200")}}) {
        EXPECT_TRUE(rig.Open(kCom));
        rig.state.GeneratorModel = model;
        rig.state.PortIndex = kCom - 1;
        EXPECT_TRUE(GeneratorHandshake(rig.exchange, rig.state, rig.state.PortIndex));
        handshake_ = rig.Sim(0).Commands().size();
        if (faults.disconnectAfter >= 0) faults.disconnectAfter += static_cast<int>(handshake_);
        rig.Sim(0).SetFaults(faults);
    }
    // What the generator received after the handshake.
    std::vector<std::string> Sent() const {
        const auto all = rig.Sim(0).Commands();
        return {all.begin() + static_cast<long>(handshake_), all.end()};
    }
    void RunList(std::vector<std::string> lines) {
        // EntryCount must match the number of lines.
        app.EntryCount = static_cast<int>(lines.size());
        app.Frequencies.Lines = std::move(lines);
    }
    bool Transfer(int mode, std::string_view duration = "180") {
        return TransferProgram(work, rig.state.PortIndex, mode, duration);
    }
    const std::vector<ScriptedScreen::Message>& Messages() const { return rig.env.screen.messages; }

    Rig rig;
    AppState app;
    std::size_t handshake_ = 0;
    // Members are initialised in declaration order, so work must stay after app and rig, whose
    // members it binds.
    GeneratorWork work{app, rig.state, rig.exchange, rig.search, rig.env.screen, rig.env.log};
};

// 9 × "395," plus the marker plus 98 × "00," plus "00" makes 109 codes, matching ":w10=109,". The
// zapper list has 10 + 192 + 1 = 203 codes, matching ":w10=203,".
const std::string kBloodPurifierList = Times("395,", 9) + "9999999," + Times("00,", 98) + "00";
const std::string kZapperList = "309,00,00,00,309,00,00,00,309,9999999," + Times("00,", 192) + "00";

TEST(Transfer, BuiltInProgramsGoToAModelOneAsTheSevenWriteCommands) {
    struct Case {
        int mode;
        std::vector<std::string> commands;
    } cases[] = {
        {kBloodPurifier,
         {":w09=1,", ":w08=0,", ":w10=109,", ":w11=0,109,", ":w12=" + kBloodPurifierList + ",", ":w13=800,", ":w09=0,"}},
        {kZapper,
         {":w09=1,", ":w08=1,", ":w10=203,", ":w11=0,203,", ":w12=" + kZapperList + ",", ":w13=420,", ":w09=0,"}},
    };
    for (const Case& c : cases) {
        TransferRig t(1);
        // Built-in programs ignore the run list, the duration box and the toggle.
        t.RunList({"1000"});
        t.app.RepeatMode = false;
        EXPECT_TRUE(t.Transfer(c.mode, "33"));
        EXPECT_EQ(t.Sent(), c.commands) << c.mode;
        // The closing ":w09=0," turns the output back on.
        EXPECT_TRUE(t.rig.Sim(0).Memory().outputOn);
        EXPECT_TRUE(t.Messages().empty());
        EXPECT_TRUE(t.rig.Log().empty());
    }
}

struct RunListCase {
    const char* name;
    int mode;
    int model;
    bool repeat;
    std::vector<std::string> lines;
    const char* duration;
    // The closing comma is added when the expectations are built.
    std::string codes; // as sent, without the closing ","
    long fields;
    long dwell;
    friend void PrintTo(const RunListCase& c, std::ostream* os) { *os << c.name; }
};

// From the cases: play once appends the "9999999" marker as an extra field. Three seconds for 2
// play-once fields becomes 30, but stays 3 for 16 fields. 101 rounds to 102, 70000 is capped at
// 65535, and an empty box gives 3. A model 2 in high power codes 1000 and 5000000 as a model 1
// does in low power.
const RunListCase kRunLists[] = {
    {"HighPowerRaisesLowFrequenciesOnAModelOne", kHighPower, 1, true,
     {"1000", "19999", "20000", "5000000"}, "180", "329,399986,209,12509", 4, 180},
    {"LowPowerOnlyHalvesHighFrequencies", kLowPower, 1, true,
     {"1000", "19999", "20000", "5000000"}, "180", "19,199996,209,12509", 4, 180},
    {"HighPowerOnAModelTwoOnlyHalves", kHighPower, 2, true, {"1000", "5000000"}, "180", "19,12509", 2, 180},
    {"EightSignificantDigitsSurvive", kLowPower, 1, true, {"123.456789"}, "30", "123456791", 1, 30},
    {"ZeroIsAPauseThatCounts", kHighPower, 1, true, {"0", "50"}, "30", "00,2568", 2, 30},
    {"RangeSendsItsFirstFrequency", kLowPower, 1, true, {"727-800"}, "30", "7276", 1, 30},
    {"PlayOnceEndsWithTheMarkerAndRunsAMinute", kLowPower, 1, false, {"50"}, "3", "57,9999999", 2, 30},
    {"PlayOnceOfSixteenFieldsRunsFortyEightSeconds", kLowPower, 1, false,
     std::vector<std::string>(15, "50"), "3", Times("57,", 15) + "9999999", 16, 3},
    {"RepeatHasNoMinute", kLowPower, 1, true, {"50"}, "3", "57", 1, 3},
    {"DwellToTheNearestMultipleOfThree", kLowPower, 1, true, {"50"}, "101", "57", 1, 102},
    {"DwellWithinTheLimit", kLowPower, 1, true, {"50"}, "70000", "57", 1, 65535},
    {"EmptyDurationGivesTheShortestDwell", kLowPower, 1, true, {"50"}, "", "57", 1, 3},
};

class RunListTransfer : public testing::TestWithParam<RunListCase> {};

TEST_P(RunListTransfer, CodesCountsAndTimesTheFrequencyList) {
    const RunListCase& c = GetParam();
    TransferRig t(c.model);
    t.RunList(c.lines);
    t.app.RepeatMode = c.repeat;
    ASSERT_TRUE(t.Transfer(c.mode, c.duration));
    EXPECT_TRUE(t.Messages().empty());

    const std::string count = std::to_string(c.fields), dwell = std::to_string(c.dwell);
    // A model 1 gets the seven commands at once, turning the output off first with ":w09=1," and
    // on again at the end.
    if (c.model == 1) {
        const std::vector<std::string> expected = {":w09=1,", ":w08=0,", ":w10=" + count + ",", ":w11=0," + count + ",",
                                                   ":w12=" + c.codes + ",", ":w13=" + dwell + ",", ":w09=0,"};
        EXPECT_EQ(t.Sent(), expected);
    } else {
        // A model 2 is only queued. It starts with ":w09=0," and adds ":w07=" for the power path;
        // ":w12=" is a bare placeholder because the full list is kept apart in FreqStrn.
        const std::vector<std::string> expected = {":w09=0,", c.mode == kHighPower ? ":w07=1," : ":w07=0,", ":w08=0,",
                                                   ":w10=" + count + ",", ":w11=0," + count + ",", ":w12=",
                                                   ":w13=" + dwell + ","};
        EXPECT_EQ(t.app.Slots.StoreQueue, expected);
        EXPECT_EQ(t.app.Slots.FreqStrn, ":w12=" + c.codes + ",");
        EXPECT_TRUE(t.Sent().empty()); // a model 2 is sent nothing yet
    }
}

// Each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(Cases, RunListTransfer, testing::ValuesIn(kRunLists),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Transfer, ALongListIsCutToMaxEntriesAndSentInPieces) {
    struct Case {
        bool repeat;
        int maxEntries;
        std::string tail;
        long fields;
    } cases[] = {
        {false, 999, "123456791,9999999", 1000}, // play once: 999 codes and the end marker
        {true, 1000, "123456791", 1000},         // repeat after the toggle: 1000 codes
    };
    for (const Case& c : cases) {
        TransferRig t(1);
        t.RunList(std::vector<std::string>(1200, "123.456789"));
        t.app.RepeatMode = c.repeat;
        t.app.MaxEntries = c.maxEntries;
        ASSERT_TRUE(t.Transfer(kLowPower, "180"));

        const auto program = t.rig.Sim(0).Memory().working;
        EXPECT_EQ(program.fieldCount, c.fields);
        const std::string& list = program.frequencyList;
        // The stored list has no trailing comma, so 1000 fields hold 999 commas.
        EXPECT_EQ(std::count(list.begin(), list.end(), ','), c.fields - 1);
        EXPECT_EQ(list.substr(list.size() - c.tail.size()), c.tail);
        // Ten thousand characters go out as two pieces with one pause between them.
        EXPECT_EQ(t.rig.clock.sleeps, std::vector<double>{SerialExchange::kPiecePause});
    }
}

// Whatever the frequency list holds, the generator is sent codes it takes, counted as it counts
// them: generated values of every size and both signs, and notation texts of random characters.
TEST(Transfer, GeneratedFrequencyListsGoOutAsTheGeneratorTakesThem) {
    // A fixed seed makes every run generate the same lists.
    std::mt19937 random(20261212);
    // Magnitudes from 1e-9 to 1e12. One line in four is random text instead of a number, and one
    // number in four is negative.
    std::uniform_real_distribution<double> exponent(-9, 12);
    std::uniform_int_distribution<int> pick(0, 3), length(1, 8);
    const std::string alphabet = "0123456789.-+eE~`MBLmbl()/^, ";
    std::uniform_int_distribution<std::size_t> character(0, alphabet.size() - 1);
    for (int round = 0; round < 8; ++round) {
        std::vector<std::string> lines;
        for (int i = 0; i < 150; ++i) {
            std::string line;
            if (pick(random) == 0) {
                for (int n = length(random); n > 0; --n) line += alphabet[character(random)];
            } else {
                char number[64];
                // %.17g prints each double at full precision, so the transfer sees every digit.
                std::snprintf(number, sizeof number, "%.17g", (pick(random) == 0 ? -1 : 1) * std::pow(10.0, exponent(random)));
                line = number;
            }
            lines.push_back(line);
        }
        TransferRig t(1);
        t.RunList(lines);
        // Rounds alternate repeat and play once, and switch power mode every two rounds.
        t.app.RepeatMode = round % 2 == 0;
        EXPECT_TRUE(t.Transfer(round % 4 < 2 ? kHighPower : kLowPower, "180")) << round;
        // Seven commands means the whole write sequence went through; the strict simulator would
        // fail the test on any code it does not take.
        EXPECT_EQ(t.Sent().size(), 7u) << round;
    }
}

TEST(Transfer, BuiltInProgramsQueueForAModelTwoWithTheirPowerPath) {
    for (int mode : {kBloodPurifier, kZapper}) {
        TransferRig t(2);
        // Stale entries must be cleared by the transfer, as checked below.
        t.app.Slots.SendQueue = {"stale"};
        t.app.Slots.ClearQueue = {"stale"};
        ASSERT_TRUE(t.Transfer(mode));
        // Only the zapper uses DC, with ":w08=1," and a dwell of 420; both built-ins queue
        // ":w07=0,".
        const bool dc = mode == kZapper;
        const std::string count = dc ? "203" : "109";
        const std::vector<std::string> expected = {":w09=0,", ":w07=0,", dc ? ":w08=1," : ":w08=0,", ":w10=" + count + ",",
                                                   ":w11=0," + count + ",", ":w12=", dc ? ":w13=420," : ":w13=800,"};
        EXPECT_EQ(t.app.Slots.StoreQueue, expected);
        EXPECT_EQ(t.app.Slots.FreqStrn, ":w12=" + (dc ? kZapperList : kBloodPurifierList) + ",");
        EXPECT_TRUE(t.app.Slots.SendQueue.empty());
        EXPECT_TRUE(t.app.Slots.ClearQueue.empty());
        EXPECT_TRUE(t.Sent().empty());
    }
}

// A failing command names itself: the first three by their own text, the others with "Error
// writing " and what arrived (nothing, from a generator that hung up).
TEST(Transfer, AModelOneThatStopsAnsweringStopsTheSequenceWithTheMessageOfItsCommand) {
    const std::pair<const char*, const char*> steps[] = {
        {":w09=1,", "Error turning Vorentix off"}, {":w08=0,", "DC mode error"},
        {":w10=1,", "Frequency count command error"}, {":w11=0,1,", "Error writing "},
        {":w12=57,", "Error writing "}, {":w13=180,", "Error writing "}, {":w09=0,", "Error writing "}};
    std::vector<std::string> sequence;
    for (const auto& step : steps) sequence.push_back(step.first);
    // disconnectAfter = answered lets that many commands be answered; the next one fails and names
    // itself in the single message.
    for (int answered = 0; answered < 7; ++answered) {
        sim::Faults faults;
        faults.disconnectAfter = answered;
        TransferRig t(1, faults);
        t.RunList({"50"});
        EXPECT_FALSE(t.Transfer(kLowPower));

        ASSERT_EQ(t.Messages().size(), 1u) << answered;
        EXPECT_EQ(t.Messages()[0].text, steps[answered].second);
        EXPECT_FALSE(t.Messages()[0].success);
        const auto commands = t.Sent();
        // The failing command may or may not be recorded before the hang-up, so the count is
        // answered or answered + 1, and it always follows the sequence in order.
        ASSERT_GE(commands.size(), static_cast<std::size_t>(answered));
        ASSERT_LE(commands.size(), static_cast<std::size_t>(answered) + 1);
        EXPECT_TRUE(std::equal(commands.begin(), commands.end(), sequence.begin()));
        // Output off from the first command on, until the last one turns it on again.
        EXPECT_FALSE(t.rig.Sim(0).Memory().outputOn);
    }
}

TEST(Transfer, AReplyWithoutLineEndingIsAFailureThatShowsWhatArrived) {
    sim::Faults faults;
    faults.noLineEnding = true;
    // The fault hits every command, so the transfer stops at the first one.
    TransferRig t(1, faults);
    EXPECT_FALSE(t.Transfer(kBloodPurifier));
    ASSERT_EQ(t.Messages().size(), 1u);
    EXPECT_EQ(t.Messages()[0].text, "Error turning Vorentix off");
    EXPECT_EQ(t.Sent(), std::vector<std::string>{":w09=1,"});
}

// A model 1 on the manual clock that takes its time over the frequency list: its reply comes that
// many seconds after the list was sent; every other command is answered at once.
class SlowListPort final : public SerialPort {
public:
    SlowListPort(ManualClock& clock, double listSeconds) : clock_(clock), listSeconds_(listSeconds) {}
    void Open(int) override {}
    void Close() noexcept override {}
    bool IsOpen() const noexcept override { return true; }
    // Keeps the command up to its CR. Each write replaces any pending reply with ":ok"; it becomes
    // due listSeconds later for a ":w12=" list and at once for anything else.
    void Write(const std::string& text) override {
        sent.push_back(text.substr(0, text.find('\r')));
        due_ = clock_.MonotonicSeconds() + (text.rfind(":w12=", 0) == 0 ? listSeconds_ : 0);
        pending_ = ":ok\r\n";
    }
    // Hands over the pending reply only once it is due, emptying it.
    std::string Read() override { return Due() ? std::exchange(pending_, "") : ""; }
    std::size_t InputCount() override { return Due() ? pending_.size() : 0; }
    bool WaitForData(double seconds) override {
        // With nothing pending, the whole requested wait passes; otherwise time advances only
        // until the reply is due.
        const double wait = pending_.empty() ? seconds : std::min(seconds, due_ - clock_.MonotonicSeconds());
        clock_.Advance(std::max(wait, 0.001)); // a wait of nothing still lets time pass
        return Due();
    }

    std::vector<std::string> sent;

private:
    bool Due() const { return !pending_.empty() && clock_.MonotonicSeconds() >= due_; }
    ManualClock& clock_;
    double listSeconds_;
    double due_ = 0;
    std::string pending_;
};

// A port list that describes every index with an empty string.
class NoPorts final : public PortList {
public:
    std::string Description(int) override { return ""; }
};

// The frequency list has 20 s, twice: a list taken in 39 s still loads, one taken in 41 s fails.
TEST(Transfer, TheFrequencyListIsWaitedForTwentySecondsTwice) {
    // Two 20-second waits make 40 s in all, so 39 s loads and 41 s does not.
    for (const auto& [seconds, loads] : {std::pair{39.0, true}, std::pair{41.0, false}}) {
        SCOPED_TRACE(seconds);
        TempErrorLog env;
        ManualClock clock;
        SlowListPort port(clock, seconds);
        SerialExchange exchange(port, clock, env.log);
        GeneratorState state;
        state.GeneratorModel = 1;
        NoPorts ports;
        PortSearch search(exchange, ports, state, env.screen, env.log);
        AppState app;
        const GeneratorWork work{app, state, exchange, search, env.screen, env.log};

        EXPECT_EQ(TransferProgram(work, 0, kBloodPurifier, "180"), loads);
        // The list is the fifth command, so a failed wait leaves five sent and nothing after it.
        EXPECT_EQ(port.sent.size(), loads ? 7u : 5u);
        if (!loads) {
            ASSERT_EQ(env.screen.messages.size(), 1u);
            EXPECT_EQ(env.screen.messages[0].text, "Error writing ");
        } else {
            EXPECT_TRUE(env.screen.messages.empty());
        }
    }
}

TEST(Transfer, RefusesWithoutAPortAProgramOrADurationItCanCarry) {
    TransferRig t(2);
    t.app.Slots.StoreQueue = {"earlier"};

    // A negative port index means no generator: it fails with no message.
    EXPECT_FALSE(TransferProgram(t.work, -1, kBloodPurifier, "180")); // no generator: quiet
    EXPECT_TRUE(t.Messages().empty());

    // No run list has been given yet, so this fails with a message.
    EXPECT_FALSE(t.Transfer(kHighPower)); // an empty frequency list
    ASSERT_EQ(t.Messages().size(), 1u);
    EXPECT_EQ(t.Messages()[0].text, "No programs selected");
    EXPECT_FALSE(t.Messages()[0].success);

    t.RunList({"50"});
    // The message count stays at 1, showing that the run-time error adds no message.
    EXPECT_FALSE(t.Transfer(kLowPower, "1e12")); // a dwell beyond a Long: a run-time error, quiet
    EXPECT_EQ(t.Messages().size(), 1u);

    // Nothing was queued or sent by any of them.
    EXPECT_EQ(t.app.Slots.StoreQueue, std::vector<std::string>{"earlier"});
    EXPECT_TRUE(t.Sent().empty());
    EXPECT_TRUE(t.rig.Log().empty());
}

// From the cases: the leading number is read ("180 s" gives 180, "&H30" is read as hex 48), and
// the result is rounded to a multiple of 3 and kept between 3 and 65535. Play once with a few
// fields raises a short dwell, for example "3" with 2 fields gives 30.
TEST(DwellTime, FollowsTheDurationBox) {
    struct Case {
        const char* text;
        std::int32_t fields;
        bool repeat;
        std::int32_t dwell;
    } cases[] = {
        {"3", 2, false, 30},    {"3", 16, false, 3},   {"3", 2, true, 3},       {"59", 1, false, 60},
        {"180 s", 5, true, 180}, {"4.5", 1, true, 3},   {"-9", 1, true, 3},      {"65536", 1, true, 65535},
        {"7.5", 8, false, 9},    {"", 1, true, 3},      {"&H30", 1, true, 48},
    };
    for (const Case& c : cases) EXPECT_EQ(DwellTime(c.text, c.fields, c.repeat), c.dwell) << c.text << " " << c.fields;
    // 3e9 does not fit in a 32-bit integer, so DwellTime throws RunTimeError instead of clamping.
    EXPECT_THROW(DwellTime("3e9", 1, true), RunTimeError);
}

} // namespace
} // namespace vx::test
