/*
 * Drives PortSearch::ConnectGenerator against a Rig of simulated generators placed on numbered COM
 * ports. Each test then checks the one message shown, the chosen PortIndex (the COM number minus
 * one), whether the port stayed open, the firmware fields left in GeneratorState, the commands
 * each simulator received and the error-log lines. The parameterised suites cover which firmware
 * replies are accepted and how a silent generator is treated. The remaining tests cover failed
 * handshakes, ports that do not open, an "Exit" left in the progress window's reply slot,
 * locale-dependent version text and devices refused for lack of permission.
 */
#include "generator/PortSearch.h"

#include <gtest/gtest.h>
#include <locale>
#include <sys/stat.h>
#include <unistd.h>

#include "Rig.h"
#include "support/OrdinaryUser.h"

namespace vx::test {
namespace {

// Compared byte for byte with the shown text, so the CR LF breaks inside these strings are part of
// the expectation.
constexpr const char* kNotFound = "Vorentix not found.\r\nPlease check your USB connection and try again.";
constexpr const char* kNotDetected =
    "Vorentix firmware not detected. Please try again.\r\n"
    "If you continue having problems, please update your firmware using the top menu and try again.";
constexpr const char* kOutOfDate =
    "Your firmware is out of date.\r\nSome software functions may not work correctly.\r\n"
    "Please update the firmware from the top menu.";
constexpr StatusWindow kProgress = StatusWindow::SplashProgress;

// The one message shown, with an empty title and the sad face; "" when none.
std::string OnlyMessage(const TempErrorLog& env) {
    const auto& messages = env.screen.messages;
    if (messages.empty()) return "";
    // These EXPECTs record a failure but do not stop the helper, so the caller's own comparison of
    // the text still runs and reports too.
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "");
    EXPECT_FALSE(messages[0].success);
    return messages[0].text;
}
std::string OnlyMessage(const Rig& rig) { return OnlyMessage(rig.env); }

// With nothing attached, every port is examined and none is opened.
TEST(PortSearch, NoBridgeExaminesEveryPortAndOpensNone) {
    Rig rig;
    EXPECT_FALSE(rig.search.ConnectGenerator());

    EXPECT_EQ(OnlyMessage(rig), kNotFound);
    EXPECT_EQ(rig.state.PortIndex, -1);
    EXPECT_FALSE(rig.port.IsOpen());
    const auto& screen = rig.env.screen;
    std::vector<std::string> percents;
    for (const std::string& line : screen.statusLog)
        if (line.find(" % completed") != std::string::npos) percents.push_back(line);
    // 127 percent lines, one for each examined port: the first reads 0 and the last 99, so "100 %"
    // never appears, and progressValue stops at 127 of a maximum of 128.
    ASSERT_EQ(percents.size(), 127u);
    EXPECT_EQ(percents.front(), "0 % completed");
    EXPECT_EQ(percents[63], "49 % completed");
    EXPECT_EQ(percents.back(), "99 % completed");
    EXPECT_EQ(screen.statusLog.front(), "Searching for Vorentix");
    EXPECT_EQ(screen.progressMax, 128);
    EXPECT_EQ(screen.progressValue, 127);
    // The progress window is hidden again once the scan ends.
    EXPECT_FALSE(screen.shown.at(kProgress));
    EXPECT_TRUE(rig.Log().empty());
}

TEST(PortSearch, TheLowestComNumberWins) {
    // The Sim index follows this list, not the COM order: Sim(0) is COM7 and Sim(1) is COM3, so
    // COM3 is chosen even though it is listed second, and PortIndex 2 is COM3 minus one.
    Rig rig({{7, Model(1, "121")}, {3, Model(1, "121")}});
    EXPECT_TRUE(rig.search.ConnectGenerator());

    EXPECT_EQ(rig.state.PortIndex, 2);
    EXPECT_TRUE(rig.port.IsOpen());
    EXPECT_EQ(rig.Sim(1).Commands().size(), 3u); // firmware, challenge, answer
    EXPECT_TRUE(rig.Sim(1).Memory().unlocked);
    EXPECT_TRUE(rig.Sim(0).Commands().empty());
    EXPECT_EQ(OnlyMessage(rig), "");
    // The scan stopped at COM3 and never reached COM7, which is why Sim(0) received no commands.
    EXPECT_EQ(rig.env.screen.progressValue, 3);
    // The port stays open for the operation that asked: it talks to the generator right away.
    EXPECT_EQ(rig.exchange.SendCommand(rig.state.PortIndex, ":r52=0,", "\r\n", rig.state.ReplyTimeout),
              ":r52=4100,\r\n");
}

// One row per firmware reply the generator gives on COM5, followed by everything the search is
// expected to leave behind for it.
struct FirmwareCase {
    const char* name;
    int simulatedModel;
    const char* firmware; // as the reply carries it
    sim::Bridge bridge;
    bool connected;
    const char* message;
    float version;
    const char* versionText;
    int model;
    float replyTimeout;
    std::size_t commands; // 1: no handshake
    friend void PrintTo(const FirmwareCase& c, std::ostream* os) { *os << c.name; }
};

class Firmware : public ::testing::TestWithParam<FirmwareCase> {};

TEST_P(Firmware, DecidesWhetherTheGeneratorIsAccepted) {
    const FirmwareCase& c = GetParam();
    Rig rig({{5, Model(c.simulatedModel, c.firmware, c.bridge)}});

    EXPECT_EQ(rig.search.ConnectGenerator(), c.connected);
    EXPECT_EQ(OnlyMessage(rig), c.message);
    EXPECT_EQ(rig.state.PortIndex, 4); // refused or not, the generator was found and its port stays open
    EXPECT_TRUE(rig.port.IsOpen());
    EXPECT_EQ(rig.state.FirmwareVersion, c.version);
    EXPECT_EQ(rig.state.FirmwareVersionText, c.versionText);
    EXPECT_EQ(rig.state.GeneratorModel, c.model);
    EXPECT_EQ(rig.state.ReplyTimeout, c.replyTimeout);
    EXPECT_EQ(rig.Sim(0).Commands().size(), c.commands);
    EXPECT_EQ(rig.state.Identified, c.connected);
}

// Read from the table: the reply divided by 100 gives the version, and its whole part gives the
// model, so "121" gives 1.21 and model 1, and "912" gives 9.12 and model 9. For model 1, 1.21 is
// accepted and 1.20 is out of date. The reply timeout follows the bridge, 0.4 on CP210x and 1.0 on
// CH343, whatever the model. Only the rows that read as model 1 send three commands, because of
// the handshake.
INSTANTIATE_TEST_SUITE_P(
    PortSearch, Firmware,
    ::testing::Values(
        FirmwareCase{"Model1Minimum", 1, "121", sim::Bridge::Cp210x, true, "", 1.21f, "1.21", 1, 0.4f, 3},
        FirmwareCase{"Model1TooOld", 1, "120", sim::Bridge::Cp210x, false, kOutOfDate, 1.2f, "1.2", 1, 0.4f, 3},
        FirmwareCase{"Model1Newest", 1, "199", sim::Bridge::Ch343, true, "", 1.99f, "1.99", 1, 1.0f, 3},
        FirmwareCase{"Model2OnCh343", 2, "200", sim::Bridge::Ch343, true, "", 2.0f, "2", 2, 1.0f, 1},
        FirmwareCase{"Model2Newer", 2, "215", sim::Bridge::Cp210x, true, "", 2.15f, "2.15", 2, 0.4f, 1},
        // A model this application has no command set for is not driven.
        FirmwareCase{"Model3", 2, "300", sim::Bridge::Cp210x, false,
                     "Vorentix model 3 (firmware 3.00) is not supported by this program.", 3.0f, "3", 3, 0.4f, 1},
        FirmwareCase{"Model9", 2, "912", sim::Bridge::Ch343, false,
                     "Vorentix model 9 (firmware 9.12) is not supported by this program.", 9.12f, "9.12", 9, 1.0f, 1},
        FirmwareCase{"Unreadable", 2, "x", sim::Bridge::Cp210x, false, kNotDetected, 0.0f, "0", 0, 0.4f, 1},
        // Below 0 no model is named, however far below: not an error, the model stays unknown.
        FirmwareCase{"FarBelowZero", 2, "-1e12", sim::Bridge::Cp210x, false, kNotDetected, -1e10f, "-1E+10", 0,
                     0.4f, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct SilentCase {
    const char* name;
    int earlierModel; // GeneratorModel from an earlier search, 0 at the first one
    bool found;
    const char* message;
    friend void PrintTo(const SilentCase& c, std::ostream* os) { *os << c.name; }
};

class SilentGenerator : public ::testing::TestWithParam<SilentCase> {};

// A generator that does not answer reads version 0, which leaves the model of an earlier reading.
TEST_P(SilentGenerator, KeepsTheModelOfAnEarlierReading) {
    const SilentCase& c = GetParam();
    sim::Options options = Model(1, "121");
    options.faults.silent = true;
    Rig rig({{3, options}});
    // Stands in for the model left behind by an earlier search; the silent generator on COM3 never
    // reports a model of its own.
    rig.state.GeneratorModel = c.earlierModel;

    EXPECT_FALSE(rig.search.ConnectGenerator());
    EXPECT_EQ(OnlyMessage(rig), c.message);
    EXPECT_EQ(rig.state.PortIndex, c.found ? 2 : -1);
    EXPECT_EQ(rig.port.IsOpen(), c.found);
    EXPECT_EQ(rig.state.FirmwareVersion, 0);
    EXPECT_EQ(rig.state.FirmwareVersionText, "0");
    EXPECT_EQ(rig.state.GeneratorModel, c.earlierModel);
    const auto log = rig.Log();
    EXPECT_EQ(log.size(), c.found ? 0u : 1u);
}

// With an earlier model of 0 or 2, the silent COM3 is kept, its port stays open and "not detected"
// is shown. With an earlier model of 1, it is dropped with one log line and the scan ends in "not
// found".
INSTANTIATE_TEST_SUITE_P(PortSearch, SilentGenerator,
                         ::testing::Values(SilentCase{"FirstSearch", 0, true, kNotDetected},
                                           SilentCase{"AfterModel2", 2, true, kNotDetected},
                                           SilentCase{"AfterModel1", 1, false, kNotFound}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PortSearch, AFailedHandshakeIsLoggedAndTheNextPortTried) {
    // COM2 answers the challenge with a wrong proof and COM4 refuses the answer. Each is logged
    // and skipped, and the model 1 with firmware 1.50 on COM9 is taken, giving PortIndex 8.
    sim::Options impostor = Model(1, "121");
    impostor.behaviour.wrongProof = true;
    sim::Options unacknowledged = Model(1, "121");
    unacknowledged.behaviour.refuseAnswer = true;
    Rig rig({{2, impostor}, {4, unacknowledged}, {9, Model(1, "150")}});

    EXPECT_TRUE(rig.search.ConnectGenerator());
    EXPECT_EQ(rig.state.PortIndex, 8);
    EXPECT_EQ(rig.Sim(0).Commands().size(), 2u); // no answer to a wrong proof
    EXPECT_EQ(rig.Sim(1).Commands().size(), 3u);
    const auto log = rig.Log();
    ASSERT_EQ(log.size(), 2u);
    // rfind(prefix, 0) == 0 tests that the log line starts with the prefix.
    for (const std::string& line : log) EXPECT_EQ(line.rfind("Error in failed handshake.  ,   ", 0), 0u) << line;
}

TEST(PortSearch, APortThatDoesNotOpenIsLoggedAndTheScanGoesOn) {
    Rig rig({{3, Model(1, "121")}, {6, Model(2, "200")}});
    // A second port object holds COM3 for the rest of the test, so the rig's own open of COM3
    // fails and the scan carries on to the model 2 on COM6.
    PosixSerialPort other([&](int com) { return rig.ports.DevicePath(com); });
    other.Open(3);

    EXPECT_TRUE(rig.search.ConnectGenerator());
    EXPECT_EQ(rig.state.PortIndex, 5);
    const auto log = rig.Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("Error in OpenPort  SerialPort, COM3: ", 0), 0u) << log[0];
}

TEST(PortSearch, AnImpossibleVersionIsAnIdentificationError) {
    // "1e40" is too large for a float, so the reading fails with Overflow and is logged. The model
    // 2 on COM4 is still found, giving PortIndex 3.
    Rig rig({{3, Model(2, "1e40")}, {4, Model(2, "200")}});

    EXPECT_TRUE(rig.search.ConnectGenerator());
    EXPECT_EQ(rig.state.PortIndex, 3);
    const auto log = rig.Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("Error in InitiateVorentix (Port 3)  ReadFirmwareVersion, Overflow  ", 0), 0u) << log[0];
}

TEST(PortSearch, ExitInTheReplySlotStopsBeforeTheNextPortAndIsConsumed) {
    Rig rig({{3, Model(1, "121")}});
    auto& screen = rig.env.screen;
    // A left-over "Exit" is seen before COM1 is examined: nothing is sent, "not found" is shown
    // and the slot is emptied.
    screen.SetReplySlot(kProgress, "Exit"); // left there by a logo click during another operation

    EXPECT_FALSE(rig.search.ConnectGenerator());
    EXPECT_EQ(OnlyMessage(rig), kNotFound);
    EXPECT_EQ(screen.ReplySlot(kProgress), "");
    EXPECT_EQ(screen.progressValue, 0); // stopped before COM1
    EXPECT_TRUE(rig.Sim(0).Commands().empty());

    // A click while COM2 is examined stops the search before COM3.
    screen.messages.clear();
    bool clicked = false;
    // onDoEvents runs on each turn the search gives the window system. It sets "Exit" once, while
    // progressValue is 2, so COM3 is never reached and its simulator gets no command.
    screen.onDoEvents = [&] {
        if (screen.progressValue != 2 || clicked) return;
        screen.SetReplySlot(kProgress, "Exit");
        clicked = true;
    };
    EXPECT_FALSE(rig.search.ConnectGenerator());
    EXPECT_EQ(OnlyMessage(rig), kNotFound);
    EXPECT_TRUE(rig.Sim(0).Commands().empty());

    // The search after that runs normally.
    screen.messages.clear();
    // Once the hook is cleared, the slot still holds nothing from the earlier click, so COM3 is
    // found.
    screen.onDoEvents = nullptr;
    EXPECT_TRUE(rig.search.ConnectGenerator());
    EXPECT_EQ(rig.state.PortIndex, 2);
}

TEST(PortSearch, FirmwareTextTakesTheLocalesDecimalMark) {
    // A numpunct facet whose only change is a comma as the decimal mark.
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    const struct Case {
        float version;
        const char* point;
        const char* comma;
    } cases[] = {{1.21f, "1.21", "1,21"}, {2.0f, "2", "2"}, {0.0f, "0", "0"}, {1.2f, "1.2", "1,2"},
                 {123.45f, "123.45", "123,45"}, {0.015f, "0.015", "0,015"}};
    // std::locale::global returns the previous global locale; it is restored at the end so later
    // tests format with it again. The locale takes ownership of the new facet.
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new Comma));
    for (const Case& c : cases) EXPECT_EQ(FirmwareText(c.version), c.comma);
    std::locale::global(std::locale::classic());
    for (const Case& c : cases) EXPECT_EQ(FirmwareText(c.version), c.point);
    std::locale::global(before);
}

// A bridge whose device this user may not open is named, with how to get access, when no
// generator answered: it is there, so checking the USB connection would not help. A port that
// fails for another reason (no device) is only logged, and a generator found elsewhere is all
// that counts. The refusal's own words stay in the log.
TEST(PortSearch, ABridgeRefusedForLackOfPermissionIsNamedWithHowToGetAccessAsOrdinaryUser) {
    VX_SKIP_UNDER_ROOT();
    const struct {
        const char* name;
        std::vector<int> refused; // COM numbers of bridges whose device the user may not open
        bool missingOnCom2;       // a CH343 bridge whose device file is gone
        bool generatorOnCom5;
        bool connected;
        std::vector<int> named; // the refused bridges the message names; empty: "Vorentix not found."
    } cases[] = {
        {"two refused bridges", {1, 4}, false, false, false, {1, 4}},
        {"a refused bridge and a missing one", {1}, true, false, false, {1}},
        {"a missing bridge only", {}, true, false, false, {}},
        {"a refused bridge and a generator", {1}, false, true, true, {}},
    };
    // Each case builds its own log, port list, clock, port and search, so no state carries over
    // from one case to the next.
    for (const auto& c : cases) {
        TempErrorLog env;
        CheckedSimulator generator(Model(1, "121"));
        std::string entries;
        for (int com : c.refused) {
            // An empty file with mode 0 stands for a device the user may not open. It is listed as
            // a CP210x bridge in the "COM=path|description;" form the port list reads.
            const std::string device = env.dir.Write("ttyUSB" + std::to_string(com), "");
            ASSERT_EQ(::chmod(device.c_str(), 0), 0);
            entries += std::to_string(com) + "=" + device + "|Silicon Labs CP210x USB to UART Bridge;";
        }
        // A CH343 path that is never written: its open fails for lack of a device, not for lack of
        // permission.
        if (c.missingOnCom2) entries += "2=" + env.dir.Path() + "/ttyACM0|USB-Enhanced-SERIAL CH343;";
        if (c.generatorOnCom5) entries += generator.PortEntry(5);
        TempDir sysfs;
        LinuxPortList ports(entries, sysfs.Path());
        SkippingClock clock;
        PosixSerialPort port([&](int com) { return ports.DevicePath(com); });
        SerialExchange exchange(port, clock, env.log);
        GeneratorState state;
        PortSearch search(exchange, ports, state, env.screen, env.log);

        EXPECT_EQ(search.ConnectGenerator(), c.connected) << c.name;
        std::string expected;
        // Only refused bridges are named, in COM order and each with its own path; when a
        // generator connected, no message is shown at all.
        if (!c.named.empty()) {
            expected = "The generator's USB bridge cannot be opened:";
            for (int com : c.named) expected += "\r\n" + ports.DevicePath(com) + ": Permission denied";
            expected += std::string("\r\n\r\n") + kBridgeAccessAdvice;
        } else if (!c.connected) {
            expected = kNotFound;
        }
        EXPECT_EQ(OnlyMessage(env), expected) << c.name;

        const auto log = env.Lines();
        // One log line per refused bridge, plus one for the missing CH343 device; a port with no
        // listed entry adds nothing.
        ASSERT_EQ(log.size(), c.refused.size() + (c.missingOnCom2 ? 1 : 0)) << c.name;
        if (c.refused.empty()) continue;
        // The first line belongs to COM1, the lowest refused port, and carries the system's own
        // "Permission denied" wording.
        const std::string refusal = "Error in OpenPort  SerialPort, COM1: cannot open " + ports.DevicePath(1) +
                                    ": Permission denied  ";
        EXPECT_EQ(log[0].rfind(refusal, 0), 0u) << log[0];
    }
}

} // namespace
} // namespace vx::test
