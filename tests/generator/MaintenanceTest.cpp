#include "generator/Maintenance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <utility>
#include <functional>
#include <iostream>
#include <map>

#include "Rig.h"
#include "generator/CommandSet.h"
#include "shell/Paths.h"
#include "support/FlushLog.h"

namespace vx::test {
namespace {

using Rows = std::vector<std::string>;

constexpr const char* kVersion = "20260820";

// The maintenance commands over a rig; what happens right after the connection can be changed.
struct Bench {
    explicit Bench(const std::vector<Attached>& attached) : rig(attached) {}

    Maintenance Make() {
        return Maintenance(
            [this] {
                const bool ok = rig.search.ConnectGenerator();
                if (ok && afterConnect) afterConnect();
                return ok;
            },
            rig.exchange, rig.state, rig.env.folders, rig.env.screen, rig.env.log, kVersion);
    }
    // The commands after the connection (the firmware read and a model 1's handshake).
    Rows AfterConnect(std::size_t connectCommands) {
        const Rows all = rig.Sim(0).Commands();
        return all.size() < connectCommands ? Rows{} : Rows(all.begin() + static_cast<long>(connectCommands), all.end());
    }

    Rig rig;
    std::function<void()> afterConnect;
};

sim::Options Readings(int model, double battery, double output) {
    sim::Options o = Model(model, model == 1 ? "121" : "200");
    o.behaviour.battery = battery;
    o.behaviour.outputReading = output;
    return o;
}

// A command of an operation, with the fault step that the test report logs when it goes unanswered.
struct Step {
    std::string command;
    int faultStep = 0;
};

// The test report after the connection (and a model 1's handshake): the first script, the
// battery, the output voltage, the second script and the closing read.
const std::vector<Step>& TestReportSteps() {
    static const std::vector<Step> steps = {
        {":w09=1,", 4}, {":w31=3000,", 4}, {":w08=0,", 4}, {":w10=1,", 4}, {":w11=0,1,", 4}, {":w12=00,", 4},
        {":w13=180,", 4}, {":w09=0,", 4},
        {":r52=0,", 7}, {":r51=0,", 8},
        {":w09=1,", 10}, {":w08=0,", 10}, {":w10=1,", 10}, {":w11=0,1,", 10}, {":w12=57,", 10}, {":w13=180,", 10},
        {":w09=0,", 10}, {":r90=0,", 10}};
    return steps;
}

Rows TestReportCommands() {
    Rows commands;
    for (const Step& step : TestReportSteps()) commands.push_back(step.command);
    return commands;
}

// Marks shown, by the window's Image1 index.
std::vector<int> Shown(const TestReportResult& report) {
    std::vector<int> shown;
    for (int i = 0; i < 8; ++i)
        if (report.MarkShown[static_cast<std::size_t>(i)]) shown.push_back(i);
    return shown;
}

TEST(TestReport, RowsOfBothModels) {
    const struct {
        const char* label;
        int model;
        double battery, output;
        std::string batteryText, outputText;
        std::vector<int> marks; // handshake, firmware, output, battery
    } cases[] = {
        {"model 1, all good", 1, 4123, 3050, "4.123v", "61v", {0, 3, 4, 7}},
        {"model 2, both low", 2, 3799, 2499, "3.799v", "49.98v", {0, 3, 5, 6}},
        {"model 2, both at their limits", 2, 3800, 2500, "3.8v", "50v", {0, 3, 4, 7}},
        {"model 2, both a fraction under their limits: rounded down", 2, 3799.6, 2499.9, "3.799v", "49.99v",
         {0, 3, 5, 6}},
        {"model 1, nothing measured", 1, 0, 0, "0v", "0v", {0, 3, 5, 6}},
    };
    for (const auto& c : cases) {
        Bench bench({{4, Readings(c.model, c.battery, c.output)}});
        const auto report = bench.Make().mnuTestReport_Click();
        ASSERT_TRUE(report.has_value()) << c.label;

        EXPECT_EQ(report->Caption, "Test Report  20260820") << c.label;
        EXPECT_EQ(report->Handshake, "Pass") << c.label;
        EXPECT_EQ(report->FirmwareVersion, c.model == 1 ? "1.21" : "2") << c.label;
        EXPECT_EQ(report->BatteryVoltage, c.batteryText) << c.label;
        EXPECT_EQ(report->OutputVoltage, c.outputText) << c.label;
        EXPECT_EQ(Shown(*report), c.marks) << c.label;

        // A model 1 passes the handshake twice: in the connection and in the report.
        const std::size_t connect = c.model == 1 ? 3 : 1;
        Rows commands = bench.AfterConnect(connect);
        if (c.model == 1) {
            ASSERT_GE(commands.size(), 2u) << c.label;
            EXPECT_EQ(commands[0].substr(0, 5), ":r80=") << c.label;
            EXPECT_EQ(commands[1].substr(0, 5), ":w81=") << c.label;
            commands.erase(commands.begin(), commands.begin() + 2);
        }
        EXPECT_EQ(commands, TestReportCommands()) << c.label;

        const auto memory = bench.rig.Sim(0).Memory();
        EXPECT_TRUE(memory.outputOn) << c.label;
        EXPECT_EQ(memory.working.frequencyList, "57") << c.label;
        EXPECT_EQ(memory.testSetup, "3000,") << c.label;
        EXPECT_EQ(bench.rig.clock.sleeps, std::vector<double>{2.0}) << c.label;

        const auto& screen = bench.rig.env.screen;
        EXPECT_TRUE(screen.messages.empty()) << c.label;
        EXPECT_EQ(screen.statusLines.at({StatusWindow::SplashProgress, 0}), "Creating Report ...") << c.label;
        EXPECT_EQ(screen.progressMax, 20) << c.label;
        EXPECT_EQ(screen.progressValue, 19) << c.label;
        EXPECT_FALSE(screen.shown.at(StatusWindow::SplashProgress)) << c.label;
        EXPECT_TRUE(bench.rig.Log().empty()) << c.label;
    }
}

// A model 1 that answers its writes with the line ending alone and proves itself without the
// challenge's head says all the report relies on.
TEST(TestReport, AModelOneThatSaysNoMoreThanItMustIsReported) {
    sim::Options options = Readings(1, 4123, 3050);
    options.behaviour.bareWrites = options.behaviour.proofWithoutHead = true;
    Bench bench({{4, options}});
    const auto report = bench.Make().mnuTestReport_Click();
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(Shown(*report), (std::vector<int>{0, 3, 4, 7}));
    EXPECT_EQ(bench.AfterConnect(5), TestReportCommands()); // after two handshakes
    EXPECT_TRUE(bench.rig.Sim(0).Memory().outputOn);
    EXPECT_EQ(bench.rig.Sim(0).Memory().working.frequencyList, "57");
    EXPECT_TRUE(bench.rig.env.screen.messages.empty());
    EXPECT_TRUE(bench.rig.Log().empty());
}

TEST(TestReport, OldFirmwareIsReportedWithTheCross) {
    Bench bench({{2, Readings(2, 4000, 3000)}});
    // Firmware that the connection accepted, judged against a stricter minimum afterwards.
    bench.afterConnect = [&] { bench.rig.state.MinFirmwareVersion[2] = 2.5f; };
    const auto report = bench.Make().mnuTestReport_Click();
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(Shown(*report), (std::vector<int>{0, 2, 4, 7}));
    const auto& messages = bench.rig.env.screen.messages;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_FALSE(messages[0].success);
    EXPECT_EQ(messages[0].text, "Your firmware is out of date.\r\nSome software functions may not work correctly.\r\n"
                                "Please update the firmware from the top 'Utils' menu.");
}

TEST(TestReport, AFailedHandshakeEndsWithoutReportOrMessage) {
    Bench bench({{1, Readings(1, 4000, 3000)}});
    bench.afterConnect = [&] {
        sim::Behaviour behaviour = Readings(1, 4000, 3000).behaviour;
        behaviour.wrongProof = true;
        bench.rig.Sim(0).SetBehaviour(behaviour);
    };
    EXPECT_FALSE(bench.Make().mnuTestReport_Click().has_value());
    const Rows sent = bench.AfterConnect(3);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].substr(0, 5), ":r80=");
    const auto& screen = bench.rig.env.screen;
    EXPECT_TRUE(screen.messages.empty());
    EXPECT_EQ(std::count(screen.statusLog.begin(), screen.statusLog.end(), "Creating Report ..."), 0);
}

TEST(TestReport, NoGeneratorGivesTheSearchMessageOnly) {
    Bench bench({});
    EXPECT_FALSE(bench.Make().mnuTestReport_Click().has_value());
    const auto& messages = bench.rig.env.screen.messages;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Vorentix not found.\r\nPlease check your USB connection and try again.");
}

// Silent from the battery reading on: the report ends on its error path and says why; no report
// claims that the generator now runs at 50 Hz.
TEST(TestReport, AGeneratorThatFallsSilentGetsNoReportButASadMessage) {
    Bench bench({{1, Readings(2, 4000, 3000)}});
    bench.afterConnect = [&] {
        sim::Faults silent;
        silent.silent = true;
        silent.hitFrom = static_cast<int>(bench.rig.Sim(0).Commands().size() + FirstTestScript().size());
        bench.rig.Sim(0).SetFaults(silent);
        bench.rig.state.ReplyTimeout = 0.1f;
    };
    EXPECT_FALSE(bench.Make().mnuTestReport_Click().has_value());

    Rows sent = FirstTestScript();
    sent.push_back(":r52=0,");
    EXPECT_EQ(bench.AfterConnect(1), sent);
    const auto& screen = bench.rig.env.screen;
    EXPECT_FALSE(screen.shown.at(StatusWindow::SplashProgress));
    ASSERT_EQ(screen.messages.size(), 1u);
    EXPECT_FALSE(screen.messages[0].success);
    EXPECT_EQ(screen.messages[0].text, "Vorentix stopped answering during the test report.\r\n"
                                       "It may not be running the 50 Hz test program.\r\n"
                                       "Please check your USB connection and try again.");
    const auto log = bench.rig.Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("Error in mnuTestReport (Port 1)FaultCode 7  mnuTestReport, No reply to :r52=0,  ", 0), 0u)
        << log[0];
}

// A port whose replies come from a table: for readings that no generator would send.
class TablePort final : public SerialPort {
public:
    explicit TablePort(std::map<std::string, std::string> replies) : replies_(std::move(replies)) {}
    void Open(int) override { open_ = true; }
    void Close() noexcept override { open_ = false; }
    bool IsOpen() const noexcept override { return open_; }
    void Write(const std::string& text) override {
        const std::string line = text.substr(0, text.find('\r'));
        sent.push_back(line);
        const auto found = replies_.find(line);
        // Unlisted: a reading reads 0, a slot holds no name, a write is acknowledged.
        const auto parsed = cmd::Parse(line);
        const bool reading = parsed && parsed->letter == 'r', slotName = parsed && parsed->letter == 'n' && parsed->number;
        const std::string fallback =
            reading ? cmd::Reading(parsed->head, "0") : slotName ? cmd::SlotNameReply(parsed->number, "-") : ":ok";
        pending_ += (found == replies_.end() ? fallback : found->second) + "\r\n";
    }
    std::string Read() override { return std::exchange(pending_, ""); }
    std::size_t InputCount() override { return pending_.size(); }
    bool WaitForData(double) override { return !pending_.empty(); }

    Rows sent;

private:
    std::map<std::string, std::string> replies_;
    std::string pending_;
    bool open_ = true;
};

// The test report over a table port, on COM4, after a connection that found firmware 2.0.
struct TableBench {
    TableBench(std::map<std::string, std::string> replies, int model) : port(std::move(replies)), model(model) {}

    Maintenance Make() {
        return Maintenance(
            [this] {
                state.PortIndex = 3;
                state.GeneratorModel = model;
                state.FirmwareVersion = 2.0;
                state.FirmwareVersionText = "2";
                return true;
            },
            exchange, state, env.folders, env.screen, env.log, kVersion);
    }

    TempErrorLog env;
    SkippingClock clock;
    TablePort port;
    SerialExchange exchange{port, clock, env.log};
    GeneratorState state;
    int model;
};

// Readings that carry no number are answers all the same: they read 0, with the crosses.
TEST(TestReport, ReadingsWithoutANumberReadZeroVolts) {
    TableBench bench({{":r52=0,", ":r52=,"}, {":r51=0,", ":r51=busy,"}}, 2);
    const auto report = bench.Make().mnuTestReport_Click();
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->BatteryVoltage, "0v");
    EXPECT_EQ(report->OutputVoltage, "0v");
    EXPECT_EQ(Shown(*report), (std::vector<int>{0, 3, 5, 6}));
    EXPECT_EQ(bench.port.sent, TestReportCommands());
    EXPECT_TRUE(bench.env.screen.messages.empty());
    EXPECT_TRUE(bench.env.Lines().empty());
}

// A line before a reading's own reply (a late reply to an earlier command) is read past: the
// reading and the dump record are the generator's own.
TEST(TestReport, LinesBeforeTheReplyOfAReadingAreReadPast) {
    TableBench report({{":r52=0,", ":ok\r\n:r52=4123,"}, {":r51=0,", ":er\r\n:r51=3050,"}}, 2);
    const auto result = report.Make().mnuTestReport_Click();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->BatteryVoltage, "4.123v");
    EXPECT_EQ(result->OutputVoltage, "61v");

    TableBench save({{":n01=?", ":ok\r\n:n01=Flu"}, {":r07=?,", ":ok\r\n:r07=1,180,0,0,57,"}}, 2);
    save.Make().mnuSaveVorentixMemory_Click();
    std::string expected;
    for (int slot = 1; slot <= 20; ++slot)
        expected += cmd::SlotNameReply(slot, slot == 1 ? "Flu" : "-") + "\r\n\r\n:r07=1,180,0,0,57,\r\n\r\n";
    EXPECT_EQ(save.env.dir.Read("Data/Vorentix2Memory.txt"), expected);
}

TEST(TestReport, RunTimeErrorsAreLoggedWithPortAndFaultStep) {
    const struct {
        const char* label;
        std::map<std::string, std::string> replies;
        int model;
        std::string tag;
        std::size_t sent; // commands that went out before the error
        const char* error = "LeadingNumber, Overflow";
    } cases[] = {
        {"battery reading overflows", {{":r52=0,", ":r52=1E999,"}}, 2, "mnuTestReport (Port 4)FaultCode 7", 9},
        {"output reading overflows", {{":r51=0,", ":r51=&H" + std::string(300, 'F') + ","}}, 2,
         "mnuTestReport (Port 4)FaultCode 9", 10},
        {"twice the output reading overflows", {{":r51=0,", ":r51=1E308,"}}, 2, "mnuTestReport (Port 4)FaultCode 9",
         10, "mnuTestReport, Overflow"},
        {"a model the report does not know", {}, 7, "mnuTestReport (Port 4)FaultCode 5", 0, "Subscript out of range"},
    };
    for (const auto& c : cases) {
        TableBench bench(c.replies, c.model);
        const auto& env = bench.env;
        EXPECT_FALSE(bench.Make().mnuTestReport_Click().has_value()) << c.label;
        EXPECT_EQ(bench.port.sent.size(), c.sent) << c.label;
        const auto lines = env.Lines();
        ASSERT_EQ(lines.size(), 1u) << c.label;
        EXPECT_EQ(lines[0].rfind("Error in " + c.tag + "  ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.error), std::string::npos) << lines[0];
        EXPECT_FALSE(env.screen.shown.at(StatusWindow::SplashProgress)) << c.label;
        EXPECT_TRUE(env.screen.messages.empty()) << c.label;
    }
}

// The memory dump of a model 2 with two named slots: every reply as received, CR LF after each.
TEST(MemoryDump, FortyRecordsAsReceivedOverwrittenBySecondSave) {
    Bench bench({{3, Readings(2, 4000, 3000)}});
    ASSERT_TRUE(bench.rig.Open(3));
    for (const char* command : {":n00=Flu", ":w10=1,", ":w13=180,", ":w12=57,", ":w15=03,", ":n00=A b", ":w15=20,"})
        bench.rig.exchange.SendCommand(2, command, "\r\n", 1.0);
    const std::size_t before = bench.rig.Sim(0).Commands().size();

    Maintenance maintenance = bench.Make();
    maintenance.mnuSaveVorentixMemory_Click();
    test::TakeFlushedPaths();
    maintenance.mnuSaveVorentixMemory_Click();
    // The dump reaches the disk under a new name, then replaces the old one.
    const std::string data = std::filesystem::canonical(bench.rig.env.folders.DataDir).string();
    EXPECT_EQ(test::TakeFlushedPaths(), (std::vector<std::string>{data + "/Vorentix2Memory.txt.new", data}));

    std::string expected;
    for (int slot = 1; slot <= 20; ++slot) {
        const std::string nn = cmd::SlotDigits(slot);
        if (slot == 3)
            expected += ":n03=Flu\r\n\r\n:r07=1,180,0,0,57,\r\n\r\n";
        else if (slot == 20)
            expected += ":n20=A b\r\n\r\n:r07=1,180,0,0,57,\r\n\r\n";
        else
            expected += ":n" + nn + "=-\r\n\r\n:r07=0,0,0,0,,\r\n\r\n";
    }
    EXPECT_EQ(bench.rig.env.dir.Read("Data/Vorentix2Memory.txt"), expected);

    const Rows all = bench.rig.Sim(0).Commands();
    const Rows save(all.begin() + static_cast<long>(before) + 1, all.begin() + static_cast<long>(before) + 61);
    EXPECT_EQ(Rows(save.begin(), save.begin() + 6), (Rows{":n01=?", ":r07=?,", ":w15=01,", ":n02=?", ":r07=?,", ":w15=02,"}));
    EXPECT_EQ(save.back(), ":w15=20,");
    // Reading and storing back leaves every slot as it was.
    EXPECT_EQ(bench.rig.Sim(0).Memory().slotPrograms[2].name, "Flu");

    const auto& messages = bench.rig.env.screen.messages;
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, "Vorentix 2 memory saved");
    EXPECT_TRUE(messages[1].success);
}

TEST(MemoryDump, AnUnwritableFileIsNotReportedAsSaved) {
    Bench bench({{1, Readings(2, 4000, 3000)}});
    Folders elsewhere = bench.rig.env.folders;
    elsewhere.DataDir = JoinPath(bench.rig.env.dir.Path(), "Missing");
    Maintenance maintenance([&] { return bench.rig.search.ConnectGenerator(); }, bench.rig.exchange, bench.rig.state,
                            elsewhere, bench.rig.env.screen, bench.rig.env.log, kVersion);
    maintenance.mnuSaveVorentixMemory_Click();

    EXPECT_EQ(bench.AfterConnect(1), Rows{});
    const auto& messages = bench.rig.env.screen.messages;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_FALSE(messages[0].success);
    const auto log = bench.rig.Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("Error in mnuSaveVorentixMemory  ", 0), 0u) << log[0];
}

TEST(Erase, NoSendsNothingAndYesClearsEverySlot) {
    for (const std::string answer : {"No", "Yes"}) {
        Bench bench({{2, Readings(2, 4000, 3000)}});
        ASSERT_TRUE(bench.rig.Open(2));
        for (const char* command : {":w10=1,", ":w11=0,1,", ":w12=57,", ":n00=Flu", ":w15=07,"})
            bench.rig.exchange.SendCommand(1, command, "\r\n", 1.0);
        bench.rig.port.Close();
        auto& screen = bench.rig.env.screen;
        screen.answers.push_back(answer);

        bench.Make().mnuEraseVorentix_Click();

        ASSERT_EQ(screen.questions, Rows{"Are you sure you want to completely erase Vorentix 2?"}) << answer;
        EXPECT_EQ(screen.faces, std::vector<Face>{Face::Happy}) << answer;
        const Rows sent = bench.AfterConnect(5 + (answer == "Yes" ? 1 : 0));
        if (answer == "No") {
            EXPECT_TRUE(sent.empty());
            EXPECT_TRUE(screen.messages.empty());
            EXPECT_TRUE(screen.statusLog.empty()); // not even a search
            EXPECT_EQ(bench.rig.Sim(0).Memory().slotPrograms[6].name, "Flu");
            continue;
        }
        ASSERT_EQ(sent.size(), 60u);
        for (int slot = 1; slot <= 20; ++slot) {
            const auto at = static_cast<std::size_t>(3 * (slot - 1));
            EXPECT_EQ(Rows(sent.begin() + static_cast<long>(at), sent.begin() + static_cast<long>(at) + 3),
                      (Rows{":n00=", ":w10=0,", ":w15=" + cmd::SlotDigits(slot) + ","}));
        }
        EXPECT_EQ(bench.rig.Sim(0).Memory().slotPrograms[6].name, "");
        EXPECT_EQ(bench.rig.Sim(0).Memory().slotPrograms[6].fieldCount, 0);
        ASSERT_EQ(screen.messages.size(), 1u);
        EXPECT_EQ(screen.messages[0].text, "Vorentix 2 erased");
        EXPECT_TRUE(screen.messages[0].success);
    }
}

// ---- A generator that stops answering part way through ----

enum class Operation { Erase, Save, Report };
enum class Cut { SilentFrom, HangUpAfter, LateAt };

constexpr const char* kEarlierDump = ":n01=Flu\r\n\r\n:r07=1,180,0,0,57,\r\n\r\n";
constexpr const char* kTryAgain = "Please check your USB connection and try again.";

std::vector<Step> StepsOf(Operation operation, int model) {
    std::vector<Step> steps;
    if (operation == Operation::Report) {
        if (model == 1) steps = {{":r80=", 0}, {":w81=", 0}};
        steps.insert(steps.end(), TestReportSteps().begin(), TestReportSteps().end());
        return steps;
    }
    for (int slot = 1; slot <= 20; ++slot) {
        const std::string nn = cmd::SlotDigits(slot);
        const Rows triple = operation == Operation::Erase ? Rows{":n00=", ":w10=0,", ":w15=" + nn + ","}
                                                          : Rows{":n" + nn + "=?", ":r07=?,", ":w15=" + nn + ","};
        for (const std::string& command : triple) steps.push_back({command});
    }
    return steps;
}

// The sad message when the generator stops answering at the command of that number; "" where only
// its end is checked.
std::string StoppedText(Operation operation, std::size_t at) {
    const std::string tryAgain = kTryAgain;
    switch (operation) {
    case Operation::Save: return "Vorentix 2 memory was not saved because Vorentix stopped answering.\r\n" + tryAgain;
    case Operation::Report:
        return "Vorentix stopped answering during the test report.\r\nIt may not be running the 50 Hz test "
               "program.\r\n" + tryAgain;
    case Operation::Erase: break;
    }
    const std::map<std::size_t, std::string> erase = {
        {0, "Vorentix 2 stopped answering and was not erased.\r\n" + tryAgain},
        {2, "Vorentix 2 stopped answering and was not erased.\r\n" + tryAgain},
        {3, "Vorentix 2 stopped answering and was only partly erased.\r\nThe first memory slot is erased; the others "
            "may still hold their programs.\r\n" + tryAgain},
        {8, "Vorentix 2 stopped answering and was only partly erased.\r\nThe first 2 memory slots are erased; the "
            "others may still hold their programs.\r\n" + tryAgain},
        {59, "Vorentix 2 stopped answering and was only partly erased.\r\nThe first 19 memory slots are erased; the "
             "others may still hold their programs.\r\n" + tryAgain},
    };
    const auto found = erase.find(at);
    return found == erase.end() ? "" : found->second;
}

// What the operator and the error log saw when the generator stopped answering at one command.
struct Outcome {
    bool success = false; // a happy message, or a report to show
    std::vector<ScriptedScreen::Message> messages;
    Rows sent; // after the connection, by their heads
    Rows log;
    bool statusShown = false;
    std::string dump;
    bool newDumpLeft = false;
    bool nextSucceeded = false; // the same operation again, once the generator answers as usual
};

// The waits of the sweep, set once the connection is made; a reply that comes at once has 0.2 s.
constexpr float kShortReply = 0.1f;
constexpr double kShortList = 0.2;

// Late: the reply to the command alone comes 0.3 s after both of the waits it gets with the sweep's
// waits (the handshake keeps its own 0.4 s), early in the next operation's firmware reading.
double LateBy(const std::string& command) {
    GeneratorState waits;
    waits.ReplyTimeout = kShortReply;
    waits.ListTimeout = kShortList;
    return 2 * ReplyWait(waits, command, SentFor::Other) + 0.3;
}

// Runs the operation; true when it reported a success (a happy message or a report).
bool RunOperation(Bench& bench, Operation operation) {
    const auto& messages = bench.rig.env.screen.messages;
    const std::size_t before = messages.size();
    bench.rig.env.screen.answers.push_back("Yes");
    Maintenance maintenance = bench.Make();
    bool success = false;
    switch (operation) {
    case Operation::Erase: maintenance.mnuEraseVorentix_Click(); break;
    case Operation::Save: maintenance.mnuSaveVorentixMemory_Click(); break;
    case Operation::Report: success = maintenance.mnuTestReport_Click().has_value(); break;
    }
    for (std::size_t i = before; i < messages.size(); ++i) {
        if (!messages[i].success) return false;
        success = true;
    }
    return success;
}

Outcome RunCut(Operation operation, int model, Cut cut, std::size_t at, const std::string& command) {
    Bench bench({{2, Readings(model, 4000, 3000)}});
    bench.rig.env.dir.Write("Data/Vorentix2Memory.txt", kEarlierDump);
    std::size_t connect = 0;
    bench.afterConnect = [&] {
        connect = bench.rig.Sim(0).Commands().size();
        const int n = static_cast<int>(connect + at);
        switch (cut) {
        case Cut::SilentFrom: bench.rig.Sim(0).SetFaults({.silent = true, .hitFrom = n}); break;
        case Cut::HangUpAfter: bench.rig.Sim(0).SetFaults({.disconnectAfter = n}); break;
        case Cut::LateAt:
            bench.rig.Sim(0).SetFaults({.delay = LateBy(command), .hitFrom = n, .hitUntil = n + 1});
            // A field count whose list never went out waits for it when the next operation sends its own.
            if ((command.rfind(":w10=", 0) == 0 && command != ":w10=0,") || command.rfind(":w11=", 0) == 0)
                bench.rig.Sim(0).ExpectViolations(1);
        }
        bench.rig.state.ReplyTimeout = kShortReply;
        bench.rig.state.ListTimeout = kShortList;
    };

    Outcome outcome;
    outcome.success = RunOperation(bench, operation);
    const auto& screen = bench.rig.env.screen;
    outcome.messages = screen.messages;
    for (const auto& message : screen.messages) outcome.success = outcome.success || message.success;
    for (const std::string& command : bench.AfterConnect(connect)) outcome.sent.push_back(CommandHead(command));
    outcome.log = bench.rig.Log();
    const auto status = screen.shown.find(StatusWindow::SplashProgress);
    outcome.statusShown = status != screen.shown.end() && status->second;
    outcome.dump = bench.rig.env.dir.Read("Data/Vorentix2Memory.txt");
    outcome.newDumpLeft = std::filesystem::exists(JoinPath(bench.rig.env.folders.DataDir, "Vorentix2Memory.txt.new"));
    if (cut == Cut::LateAt) {
        bench.afterConnect = {};
        bench.rig.Sim(0).SetFaults({});
        outcome.nextSucceeded = RunOperation(bench, operation);
    }
    return outcome;
}

struct CutCase {
    const char* name;
    Operation operation;
    int model;
    Cut cut;
    friend void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }
};

class StoppedAnswering : public ::testing::TestWithParam<CutCase> {};

// The generator stops answering at every command of the operation in turn (falls silent from it,
// or hangs up when it comes), and, as the control, at none.
TEST_P(StoppedAnswering, AtEveryCommand) {
    const CutCase& c = GetParam();
    const std::vector<Step> steps = StepsOf(c.operation, c.model);
    Rows heads;
    for (const Step& step : steps) heads.push_back(step.command);

    std::size_t successes = 0, nextSucceeded = 0;
    for (std::size_t at = 0; at <= steps.size(); ++at) {
        const Outcome o = RunCut(c.operation, c.model, c.cut, at, at < steps.size() ? steps[at].command : "");
        const std::string where = std::string(c.name) + ", stops at command " + std::to_string(at);
        if (at == steps.size()) {
            // Answers everything: today's commands and messages.
            EXPECT_TRUE(o.success) << where;
            EXPECT_EQ(o.sent, heads) << where;
            EXPECT_TRUE(o.log.empty()) << where;
            for (const auto& message : o.messages) EXPECT_TRUE(message.success) << where;
            if (c.operation == Operation::Save) {
                EXPECT_NE(o.dump, kEarlierDump) << where;
            }
            continue;
        }
        successes += o.success ? 1 : 0;
        EXPECT_FALSE(o.success) << where;
        if (c.cut == Cut::LateAt) {
            // The late reply is not taken for the answer to any command of the next operation.
            nextSucceeded += o.nextSucceeded ? 1 : 0;
            EXPECT_TRUE(o.nextSucceeded) << where;
        }
        EXPECT_EQ(o.sent, Rows(heads.begin(), heads.begin() + static_cast<long>(at) + 1)) << where;
        EXPECT_FALSE(o.statusShown) << where;
        // One sad message that ends with what to do.
        EXPECT_EQ(o.messages.size(), 1u) << where;
        const std::string expected = StoppedText(c.operation, at);
        for (const auto& message : o.messages) {
            EXPECT_FALSE(message.success) << where;
            const std::string& text = message.text;
            EXPECT_EQ(text.substr(text.size() - std::min(text.size(), std::string(kTryAgain).size())), kTryAgain)
                << where;
            if (!expected.empty()) {
                EXPECT_EQ(text, expected) << where;
            }
        }
        // A hang-up is logged by the exchange as well, before the operation's own line.
        EXPECT_EQ(o.log.size(), c.cut == Cut::HangUpAfter ? 2u : 1u) << where;
        if (o.log.empty()) continue;
        std::string tag;
        switch (c.operation) {
        case Operation::Erase: tag = "mnuEraseVorentix  " + steps[at].command + ", Generator 2  "; break;
        case Operation::Save: tag = "mnuSaveVorentixMemory  " + steps[at].command + ", Generator 2  "; break;
        case Operation::Report: tag = "mnuTestReport (Port 2)FaultCode " + std::to_string(steps[at].faultStep) + "  ";
        }
        EXPECT_EQ(o.log.back().rfind("Error in " + tag, 0), 0u) << where << ": " << o.log.back();

        if (c.operation == Operation::Save) {
            EXPECT_EQ(o.dump, kEarlierDump) << where;
            EXPECT_FALSE(o.newDumpLeft) << where;
        }
    }
    std::cout << "[ figures  ] " << c.name << ": " << steps.size() << " points, " << successes
              << " showed success";
    if (c.cut == Cut::LateAt) std::cout << ", the next operation succeeded at " << nextSucceeded;
    std::cout << "\n";
}

// Only the memory save's reading of a stored program, whose reply carries a whole list back, waits
// as long as the frequency list of a load. The test report's lists hold one code: they keep the
// bridge's reply wait, so a generator that stops answering there is reported as soon as anywhere
// else in the report. A reply late by more than the reply wait and well within the list's wait
// tells the two waits apart; silence with the waits the search set shows what the operator meets.
TEST(ReplyWaits, OnlyTheReadingOfAStoredProgramWaitsAsLongAsAList) {
    const struct {
        const char* label;
        Operation operation;
        int model;
        const char* slow;
        sim::Faults faults;
        bool succeeds;
    } cases[] = {
        {"the test report's first list late, model 1", Operation::Report, 1, ":w12=", {.delay = 0.7}, false},
        {"the test report's first list late, model 2", Operation::Report, 2, ":w12=", {.delay = 0.7}, false},
        {"the memory save's program readings late", Operation::Save, 2, ":r07=", {.delay = 0.7}, true},
        {"silent from the test report's first list, model 1", Operation::Report, 1, "", {.silent = true}, false},
        {"silent from the test report's first list, model 2", Operation::Report, 2, "", {.silent = true}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Bench bench({{2, Readings(c.model, 4000, 3000)}});
        const bool late = c.faults.delay > 0;
        bench.afterConnect = [&] {
            sim::Faults faults = c.faults;
            const int connect = static_cast<int>(bench.rig.Sim(0).Commands().size());
            if (late) {
                // up to the report's first list, or the save's third reading
                faults.hitOnly = c.slow;
                faults.hitFrom = connect;
                faults.hitUntil = connect + 8;
                bench.rig.state.ReplyTimeout = kShortReply; // both waits over 0.5 s before the reply
                bench.rig.state.ListTimeout = 2.0;          // 3.3 s to spare
            } else {
                // the handshake and the first five commands of the script answer
                faults.hitFrom = connect + (c.model == 1 ? 2 : 0) + 5;
            }
            bench.rig.Sim(0).SetFaults(faults);
        };
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(RunOperation(bench, c.operation), c.succeeds);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        const auto& messages = bench.rig.env.screen.messages;
        if (c.succeeds) {
            EXPECT_TRUE(bench.rig.Log().empty());
            continue;
        }
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, StoppedText(Operation::Report, 0));
        const auto log = bench.rig.Log();
        ASSERT_EQ(log.size(), 1u);
        const std::string logged = "Error in mnuTestReport (Port 2)FaultCode 4  mnuTestReport, No reply to :w12=00,";
        EXPECT_EQ(log[0].rfind(logged, 0), 0u) << log[0];
        if (!late)
            std::cout << "[ figures  ] " << c.label << ": \"" << messages[0].text.substr(0, messages[0].text.find('\r'))
                      << "\" after " << took.count() << " s (search included)\n";
    }
}

// A generator that answers slowly within the waits, or in pieces, gets today's commands and the
// happy ending, with nothing logged. Erase and save repeat one triple of commands for every slot:
// the first slot's stands for the others.
enum class Answering { Late, InPieces };

struct AnsweringCase {
    const char* name;
    Answering answering;
    Operation operation;
    int model;
    friend void PrintTo(const AnsweringCase& c, std::ostream* os) { *os << c.name; }
};

class AnsweringGenerator : public ::testing::TestWithParam<AnsweringCase> {};

TEST_P(AnsweringGenerator, EndsWellHoweverSlowlyOrPiecemealItAnswers) {
    const AnsweringCase& c = GetParam();
    // Late: each reply comes half a wait into its second wait, 0.15 s from either end of it (the
    // handshake's own 0.4 s waits have it 0.35 s before their end). In pieces: 0.1 s apart, whole
    // 0.4 s before the end of the second wait.
    constexpr float kWait = 0.3f;
    sim::Faults faults = c.answering == Answering::Late ? sim::Faults{.delay = 1.5 * kWait}
                                                        : sim::Faults{.split = true, .splitGap = 0.1};
    const std::vector<Step> steps = StepsOf(c.operation, c.model);
    Bench bench({{2, Readings(c.model, 4000, 3000)}});
    std::size_t connect = 0;
    bench.afterConnect = [&] {
        connect = bench.rig.Sim(0).Commands().size();
        faults.hitFrom = static_cast<int>(connect);
        faults.hitUntil = c.operation == Operation::Report ? -1 : faults.hitFrom + 3;
        bench.rig.Sim(0).SetFaults(faults);
        bench.rig.state.ReplyTimeout = kWait;
        bench.rig.state.ListTimeout = kWait;
    };
    EXPECT_TRUE(RunOperation(bench, c.operation));
    Rows heads, expected;
    for (const std::string& command : bench.AfterConnect(connect)) heads.push_back(CommandHead(command));
    for (const Step& step : steps) expected.push_back(step.command);
    EXPECT_EQ(heads, expected);
    EXPECT_TRUE(bench.rig.Log().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Maintenance, AnsweringGenerator,
    ::testing::Values(AnsweringCase{"LateErase", Answering::Late, Operation::Erase, 2},
                      AnsweringCase{"LateSave", Answering::Late, Operation::Save, 2},
                      AnsweringCase{"LateReportModel1", Answering::Late, Operation::Report, 1},
                      AnsweringCase{"LateReportModel2", Answering::Late, Operation::Report, 2},
                      AnsweringCase{"InPiecesErase", Answering::InPieces, Operation::Erase, 2},
                      AnsweringCase{"InPiecesSave", Answering::InPieces, Operation::Save, 2},
                      AnsweringCase{"InPiecesReportModel1", Answering::InPieces, Operation::Report, 1},
                      AnsweringCase{"InPiecesReportModel2", Answering::InPieces, Operation::Report, 2}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Maintenance, StoppedAnswering,
    ::testing::Values(CutCase{"EraseSilent", Operation::Erase, 2, Cut::SilentFrom},
                      CutCase{"EraseHangUp", Operation::Erase, 2, Cut::HangUpAfter},
                      CutCase{"SaveSilent", Operation::Save, 2, Cut::SilentFrom},
                      CutCase{"SaveHangUp", Operation::Save, 2, Cut::HangUpAfter},
                      CutCase{"ReportModel1Silent", Operation::Report, 1, Cut::SilentFrom},
                      CutCase{"ReportModel1HangUp", Operation::Report, 1, Cut::HangUpAfter},
                      CutCase{"ReportModel2Silent", Operation::Report, 2, Cut::SilentFrom},
                      CutCase{"ReportModel2HangUp", Operation::Report, 2, Cut::HangUpAfter},
                      CutCase{"EraseLate", Operation::Erase, 2, Cut::LateAt},
                      CutCase{"SaveLate", Operation::Save, 2, Cut::LateAt},
                      CutCase{"ReportModel1Late", Operation::Report, 1, Cut::LateAt},
                      CutCase{"ReportModel2Late", Operation::Report, 2, Cut::LateAt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vx::test
