#pragma once
// What the application knows of the attached generator and how it talks to it.

#include <array>
#include <string>

namespace vx {

struct GeneratorState {
    int PortIndex = -1;               // 0-based COM index (COM n = index + 1); -1 when none found
    double FirmwareVersion = 0;       // as the generator reports it, 0 when unknown
    std::string FirmwareVersionText;  // the version as text, for the test report
    int GeneratorModel = 0;           // integer part of the firmware version; 0 until one is read
    std::array<float, 3> MinFirmwareVersion{0.0f, 1.21f, 2.0f}; // by model
    std::string ReplyTerminator = "\r\n";
    float ReplyTimeout = 0.4f;        // seconds; 1.0 for a CH343 bridge
    double MaxFrequency = 2000000.0;  // Hz
    bool OperationRunning = false;    // an operation talks to the generator (GeneratorOperation.h)
};

} // namespace vx
