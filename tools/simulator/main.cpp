// vorentix-sim: serves a simulated generator on a pseudo-terminal until it is stopped.
// The first line printed is the value to put into VORENTIX_PORTS; every line received and sent
// follows, for the operator to watch, with every command that breaks the command set.

#include <csignal>
#include <iostream>
#include <mutex>
#include <string>

#include "tools/simulator/CommandLine.h"
#include "tools/simulator/Simulator.h"

int main(int argc, char* argv[]) {
    vx::sim::CommandLine line;
    try {
        line = vx::sim::ParseCommandLine({argv + 1, argv + argc});
    } catch (const vx::sim::UsageError& e) {
        std::cerr << "vorentix-sim: " << e.what() << "\n" << vx::sim::kUsage;
        return 2;
    }
    if (line.help) {
        std::cout << vx::sim::kUsage;
        return 0;
    }
    vx::sim::Options& options = line.options;

    static std::mutex output;
    options.log = [](const std::string& text) {
        std::lock_guard lock(output);
        std::cout << text << std::endl;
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
            std::cout << simulator.PortEntry(line.com) << std::endl;
        }
        int signal = 0;
        sigwait(&stop, &signal);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
