#pragma once
// The application's one link to the generator, created once by the application: the COM ports of
// this host (with the virtual ports of VORENTIX_PORTS), the termios port, the command exchange and
// the port search. Every operation on the generator (presets, memory slots, maintenance, test
// report) uses these objects, reached through Application::Link().

#include "generator/GeneratorState.h"
#include "generator/LinuxPortList.h"
#include "generator/PortSearch.h"
#include "generator/PosixSerialPort.h"
#include "generator/SerialExchange.h"
#include "shell/Clock.h"
#include "shell/ErrorLog.h"
#include "shell/Screen.h"

namespace vx {

class GeneratorLink {
public:
    GeneratorLink(GeneratorState& state, Clock& clock, Screen& screen, ErrorLog& log);
    GeneratorLink(const GeneratorLink&) = delete;
    GeneratorLink& operator=(const GeneratorLink&) = delete;

    SerialExchange& Exchange() { return exchange_; }
    PortSearch& Search() { return search_; }

private:
    LinuxPortList ports_;
    PosixSerialPort port_;
    SerialExchange exchange_;
    PortSearch search_;
};

} // namespace vx
