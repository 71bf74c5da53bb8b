#pragma once
// A generator on a pseudo-terminal: the application opens the terminal's device as if it were the
// USB bridge's port and the simulator answers like a generator, with faults on request. It serves
// on its own thread from construction to destruction.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/simulator/SimulatedGenerator.h"

namespace vx::sim {

enum class Bridge { Cp210x, Ch343 };

struct Faults {
    bool silent = false;       // answers nothing
    bool noLineEnding = false; // replies without CR LF
    bool split = false;        // each reply in three writes: its text, CR, LF
    double splitGap = 0.03;    // seconds between those writes
    double delay = 0;          // seconds before each reply
    int disconnectAfter = -1;  // answers that many commands, then hangs up at the next; -1 never
    // silent, noLineEnding, split and delay hit only from the command of this number on (0: the
    // first), and only the commands that begin with hitOnly when it is not empty: a generator that
    // falls silent after a while, or is slow with one reply.
    int hitFrom = 0;
    std::string hitOnly = "";
    // ... and only before the command of this number (-1: to the end): with hitFrom, one command
    // alone is slow, silent or broken, and the generator answers the ones after it as usual.
    int hitUntil = -1;
};

struct Options {
    Behaviour behaviour;
    Bridge bridge = Bridge::Cp210x;
    Faults faults;
    // Called on the simulator's thread for every line received ("<- "), every violation of the
    // command set ("!! ", the reason and the line) and every line sent ("-> ").
    std::function<void(const std::string&)> log;
};

class Simulator {
public:
    explicit Simulator(Options options = {});
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // The device to open, e.g. /dev/pts/7.
    const std::string& DevicePath() const { return devicePath_; }
    // The USB description of the bridge the simulator stands for.
    std::string Description() const;
    // The VORENTIX_PORTS entry that puts the simulator on COM comNumber.
    std::string PortEntry(int comNumber) const;

    // Every command line received, without its CR LF.
    std::vector<std::string> Commands() const;
    std::size_t BytesReceived() const;
    GeneratorMemory Memory() const;
    // The lines received that break the command set, with the reason, first first.
    std::vector<Violation> Violations() const;
    // Blocks until at least count commands (or bytes) have arrived or the seconds have passed;
    // true when they have. For tests that must wait for the other side.
    bool WaitForCommands(std::size_t count, double seconds) const;
    bool WaitForBytes(std::size_t count, double seconds) const;

    void SetBehaviour(const Behaviour& behaviour);
    void SetFaults(const Faults& faults);
    // Sends bytes that no command asked for (a late reply, line noise).
    void Inject(const std::string& bytes);

private:
    void Serve();
    void Reply(const std::string& text, const Faults& faults);
    void WriteAll(const std::string& bytes);
    bool Pause(double seconds); // false when the simulator is stopping
    void HangUp();

    Options options_;
    SimulatedGenerator generator_;
    std::string devicePath_;
    int master_ = -1, slave_ = -1;
    int wake_[2] = {-1, -1};

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::mutex writeMutex_;
    bool stopping_ = false;
    std::vector<std::string> commands_;
    std::size_t bytes_ = 0;
    int answered_ = 0;
    std::thread thread_;
};

// A command as a violation names it: a long frequency list by its beginning.
std::string Shortened(const std::string& line);

} // namespace vx::sim
