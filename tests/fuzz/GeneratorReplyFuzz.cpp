// The generator's replies as the application reads them, taken from the input (pieces between NUL
// bytes): the firmware version, the handshake reply and its confirmation, the battery and output
// readings of the test report and a slot name. A reply leads to a result, a logged error or a
// refusal; never to an exception, and a version read is one the model number can hold.

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "generator/CommandSet.h"
#include "generator/Handshake.h"
#include "generator/Maintenance.h"
#include "generator/PortSearch.h"
#include "generator/Presets.h"
#include "FuzzInput.h"
#include "support/TempErrorLog.h"

using namespace vx;
using namespace vx::fuzz;

namespace {

// A clock that every wait moves on by a step it can hold, so no wait of the exchange is endless
// whatever remainder it asks for.
class StepClock final : public Clock {
public:
    double MonotonicSeconds() override { return now_; }
    void Sleep(double seconds) override { Advance(seconds); }
    std::tm LocalNow() override { return {}; }
    void Advance(double seconds) { now_ += std::max(seconds, 0.001); }

private:
    double now_ = 0;
};

// Answers each reading with its piece of the input and every other command with ":ok". Waiting
// for a reply that does not come moves the clock on, so a time-out passes at once.
class ReplyPort final : public SerialPort {
public:
    ReplyPort(StepClock& clock, std::map<std::string, std::string> replies)
        : clock_(clock), replies_(std::move(replies)) {}
    void Open(int) override {}
    void Close() noexcept override {}
    bool IsOpen() const noexcept override { return true; }
    void Write(const std::string& text) override {
        const std::string head = text.substr(0, 5);
        const auto found = replies_.find(head);
        const std::string reply = found == replies_.end() ? std::string(cmd::kAccepted) + "\r\n" : found->second;
        // A challenge reply that begins with "!" is given the right proof for the nonce after it.
        if (head == cmd::kChallenge && !reply.empty() && reply[0] == '!') {
            const std::string rest = reply.substr(1);
            pending_ += std::string(cmd::kChallenge) + HandshakeExpected(text.substr(5, 9), rest.substr(0, 9)) + "," + rest;
            return;
        }
        pending_ += reply;
    }
    std::string Read() override { return std::exchange(pending_, ""); }
    std::size_t InputCount() override { return pending_.size(); }
    bool WaitForData(double seconds) override {
        if (pending_.empty()) clock_.Advance(seconds);
        return !pending_.empty();
    }

private:
    StepClock& clock_;
    std::map<std::string, std::string> replies_;
    std::string pending_;
};

class NoPorts final : public PortList {
public:
    std::string Description(int) override { return ""; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static test::TempErrorLog env;
    auto pieces = Pieces(AsText(data, size));
    pieces.resize(6);
    const auto piece = [&](std::size_t i) { return std::string(pieces[i]); };

    // The text parsers alone.
    for (const std::string_view reply : pieces) {
        cmd::Parse(reply);
        cmd::ReadingText(reply, cmd::kFirmware);
        ParseHandshakeReply(std::string(reply));
    }
    if (const auto name = SlotNameFromReply(pieces[5], 5, "\r\n"))
        Check(name->find("\r\n") == std::string::npos, "a slot name holds no line ending");

    // The same replies through the exchange, as the port search and the test report read them.
    StepClock clock;
    ReplyPort port(clock, {{std::string(cmd::kFirmware), piece(0)},
                               {std::string(cmd::kChallenge), piece(1)},
                               {std::string(cmd::kAnswer), piece(2)},
                               {std::string(cmd::kBattery), piece(3)},
                               {std::string(cmd::kOutputReading), piece(4)}});
    SerialExchange exchange(port, clock, env.log);
    NoPorts ports;
    GeneratorState state;
    state.PortIndex = 0;
    PortSearch search(exchange, ports, state, env.screen, env.log);
    search.InitiateVorentix(0);
    if (state.GeneratorModel != 0)
        Check(state.GeneratorModel == static_cast<int>(static_cast<float>(state.FirmwareVersion)), "model");

    for (const int model : {state.GeneratorModel, 2}) {
        state.GeneratorModel = model;
        Maintenance maintenance([] { return true; }, exchange, state, env.folders, env.screen, env.log, "1.0");
        if (const auto report = maintenance.mnuTestReport_Click()) {
            Check(report->BatteryVoltage.back() == 'v' && report->OutputVoltage.back() == 'v', "voltages");
            Check(report->MarkShown[4] != report->MarkShown[5] && report->MarkShown[6] != report->MarkShown[7],
                  "one mark per row");
        }
    }
    env.screen = test::ScriptedScreen{};
    std::filesystem::remove(JoinPath(env.folders.DataDir, "Error.log"));
    return 0;
}
