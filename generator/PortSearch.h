#pragma once
// Finding the generator: every operation on it begins with ConnectGenerator, which scans COM1 to
// COM127 afresh for a USB bridge of a known chip, opens the first port on which a generator
// answers and identifies itself, and checks its firmware. Owns the Generator state's identity.

#include <string>
#include <vector>

#include "generator/GeneratorState.h"
#include "generator/PortList.h"
#include "generator/SerialExchange.h"
#include "shell/BridgeAccess.h"
#include "shell/ErrorLog.h"
#include "shell/Screen.h"

namespace vx {

class PortSearch {
public:
    PortSearch(SerialExchange& exchange, PortList& ports, GeneratorState& state, Screen& screen, ErrorLog& log)
        : exchange_(exchange), ports_(ports), state_(state), screen_(screen), log_(log) {}

    // True when a generator was found, identified and has a sufficient firmware; the port then
    // stays open on PortIndex. Otherwise a message has been shown: when no generator was found
    // and a bridge's port was refused to this user, which one and how to get access.
    bool ConnectGenerator();
    // The index of the first port that identifies, or -1; "Exit" in the progress window's reply
    // slot stops the scan before the next port.
    int FindGeneratorPort();
    // True when the open port holds an acceptable generator (a model 1 must pass the handshake).
    bool InitiateVorentix(int portIndex);
    // Sets FirmwareVersion and its text, and GeneratorModel when the version is above 0.
    void ReadFirmwareVersion(int portIndex);

private:
    SerialExchange& exchange_;
    PortList& ports_;
    GeneratorState& state_;
    Screen& screen_;
    ErrorLog& log_;
    std::vector<BridgeDevice> refused_; // bridges of the last scan refused to this user
};

// A version written with up to 7 significant digits and the decimal mark of the global locale.
std::string FirmwareText(float version);

} // namespace vx
