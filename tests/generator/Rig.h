#pragma once
// Simulated generators on real pseudo-terminals, presented as COM ports through the port list's
// override, with the real termios port, exchange and port search over them. The host's own
// serial devices are hidden behind an empty sysfs.

#include <memory>
#include <string>
#include <vector>

#include "generator/GeneratorState.h"
#include "generator/LinuxPortList.h"
#include "generator/PortSearch.h"
#include "generator/PosixSerialPort.h"
#include "generator/SerialExchange.h"
#include "support/CheckedSimulator.h"
#include "support/SkippingClock.h"
#include "support/TempDir.h"
#include "support/TempErrorLog.h"

namespace vx::test {

struct Attached {
    int com;
    sim::Options options;
};

inline sim::Options Model(int model, std::string firmware, sim::Bridge bridge = sim::Bridge::Cp210x) {
    sim::Options o;
    o.behaviour.model = model;
    o.behaviour.firmware = std::move(firmware);
    o.bridge = bridge;
    return o;
}

// A command as tests compare it: the handshake's commands carry random digits, so they are
// compared by their heads.
inline std::string CommandHead(const std::string& command) {
    return command.rfind(":r80=", 0) == 0 || command.rfind(":w81=", 0) == 0 ? command.substr(0, 5) : command;
}

class Rig {
public:
    explicit Rig(const std::vector<Attached>& attached = {})
        : sims_(Start(attached)), ports(Entries(attached), sysfs.Path()) {}

    CheckedSimulator& Sim(std::size_t i) { return *sims_.at(i); }
    const CheckedSimulator& Sim(std::size_t i) const { return *sims_.at(i); }
    std::vector<std::string> Log() const { return env.Lines(); }
    // Opens the port of COM comNumber for the exchange; true when it opened.
    bool Open(int comNumber) { return exchange.OpenPort(comNumber - 1); }

private:
    static std::vector<std::unique_ptr<CheckedSimulator>> Start(const std::vector<Attached>& attached) {
        std::vector<std::unique_ptr<CheckedSimulator>> sims;
        for (const Attached& a : attached) sims.push_back(std::make_unique<CheckedSimulator>(a.options));
        return sims;
    }
    std::string Entries(const std::vector<Attached>& attached) const {
        std::string entries;
        for (std::size_t i = 0; i < attached.size(); ++i) entries += sims_[i]->PortEntry(attached[i].com) + ";";
        return entries;
    }

    std::vector<std::unique_ptr<CheckedSimulator>> sims_;

public:
    TempDir sysfs;
    LinuxPortList ports;
    TempErrorLog env;
    SkippingClock clock;
    PosixSerialPort port{[this](int com) { return ports.DevicePath(com); }};
    SerialExchange exchange{port, clock, env.log};
    GeneratorState state;
    PortSearch search{exchange, ports, state, env.screen, env.log};
};

} // namespace vx::test
