// vorentix-sim: serves a simulated generator on a pseudo-terminal until it is stopped.
// The first line printed is the value to put into VORENTIX_PORTS; every line received and sent
// follows, for the operator to watch, with every command that breaks the command set.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>

#include "tools/simulator/Simulator.h"

namespace {

constexpr const char* kUsage =
    "usage: vorentix-sim [--model 1|2] [--firmware N] [--bridge cp210x|ch343] [--com N]\n"
    "                    [--battery MV] [--output N]\n"
    "                    [--silent] [--no-line-end] [--split] [--delay SECONDS] [--wrong-proof]\n"
    "                    [--no-ok] [--disconnect-after N] [--faults-from N] [--faults-only TEXT]\n"
    "  --firmware  version x 100, sent as given (default 121 for model 1, 200 for model 2)\n"
    "  --com       COM number that VORENTIX_PORTS gives the simulator (default 3)\n"
    "  --battery   battery reading in mV, sent as a plain decimal number (3799.6 too)\n"
    "  --output    output reading: half the output voltage in 1/100 V\n"
    "  --faults-from  the faults --silent, --no-line-end, --split and --delay hit only from the\n"
    "                 command of that number on (0: the first); --silent --faults-from 9 answers\n"
    "                 nine commands, then nothing\n"
    "  --faults-only  ... and only the commands that begin with TEXT (--delay 1 --faults-only :n01=)\n"
    "Prints the port entry, then \"<- \" each command and \"-> \" each reply; a command outside the\n"
    "command set is followed by \"!! \", the reason and the command.\n";

[[noreturn]] void Usage(const std::string& problem) {
    std::cerr << "vorentix-sim: " << problem << "\n" << kUsage;
    std::exit(2);
}

long NumberArgument(int argc, char* argv[], int& i) {
    if (i + 1 >= argc) Usage(std::string(argv[i]) + " needs a value");
    char* end = nullptr;
    const long value = std::strtol(argv[++i], &end, 10);
    if (*end != '\0') Usage(std::string(argv[i - 1]) + " needs a number");
    return value;
}

double DecimalArgument(int argc, char* argv[], int& i) {
    if (i + 1 >= argc) Usage(std::string(argv[i]) + " needs a value");
    char* end = nullptr;
    const double value = std::strtod(argv[++i], &end);
    if (*end != '\0' || end == argv[i]) Usage(std::string(argv[i - 1]) + " needs a number");
    return value;
}

} // namespace

int main(int argc, char* argv[]) {
    vx::sim::Options options;
    int com = 3;
    bool firmwareGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--model") options.behaviour.model = static_cast<int>(NumberArgument(argc, argv, i));
        else if (arg == "--firmware") {
            if (i + 1 >= argc) Usage("--firmware needs a value");
            options.behaviour.firmware = argv[++i];
            firmwareGiven = true;
        } else if (arg == "--bridge") {
            const std::string chip = i + 1 < argc ? argv[++i] : "";
            if (chip == "cp210x") options.bridge = vx::sim::Bridge::Cp210x;
            else if (chip == "ch343") options.bridge = vx::sim::Bridge::Ch343;
            else Usage("--bridge takes cp210x or ch343");
        } else if (arg == "--com") {
            com = static_cast<int>(NumberArgument(argc, argv, i));
            if (com < 1 || com > 127) Usage("--com takes 1 to 127");
        } else if (arg == "--battery") options.behaviour.battery = DecimalArgument(argc, argv, i);
        else if (arg == "--output") options.behaviour.outputReading = DecimalArgument(argc, argv, i);
        else if (arg == "--silent") options.faults.silent = true;
        else if (arg == "--no-line-end") options.faults.noLineEnding = true;
        else if (arg == "--split") options.faults.split = true;
        else if (arg == "--delay") {
            if (i + 1 >= argc) Usage("--delay needs seconds");
            options.faults.delay = std::strtod(argv[++i], nullptr);
        } else if (arg == "--wrong-proof") options.behaviour.wrongProof = true;
        else if (arg == "--no-ok") options.behaviour.refuseAnswer = true;
        else if (arg == "--disconnect-after") options.faults.disconnectAfter = static_cast<int>(NumberArgument(argc, argv, i));
        else if (arg == "--faults-from") options.faults.hitFrom = static_cast<int>(NumberArgument(argc, argv, i));
        else if (arg == "--faults-only") {
            if (i + 1 >= argc) Usage("--faults-only needs a text");
            options.faults.hitOnly = argv[++i];
        }
        else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else Usage("unknown option " + arg);
    }
    if (!firmwareGiven && options.behaviour.model == 2) options.behaviour.firmware = "200";

    static std::mutex output;
    options.log = [](const std::string& line) {
        std::lock_guard lock(output);
        std::cout << line << std::endl;
    };

    // Block the stop signals before the serving thread starts, so that only sigwait sees them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    try {
        vx::sim::Simulator simulator(options);
        {
            std::lock_guard lock(output);
            std::cout << simulator.PortEntry(com) << std::endl;
        }
        int signal = 0;
        sigwait(&stop, &signal);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
