// ardel33-sim: a simulated logger for trying the updater without hardware.
#include <csignal>
#include <exception>
#include <iostream>
#include <pthread.h>

#include "frontend/ProgramVersion.h"
#include "frontend/UsageHint.h"
#include "sim/SimArgs.h"
#include "sim/SimLogger.h"

int main(int argc, char** argv) {
    using namespace ardel::sim;
    SimCommand cmd = parseSimArgs(std::vector<std::string>(argv + 1, argv + argc));
    // Help and version win over a usage error in the same command line.
    if (cmd.help) {
        std::cout << simUsage();
        return 0;
    }
    if (cmd.version) {
        std::cout << ardel::versionText("ardel33-sim");
        return 0;
    }
    if (!cmd.error.empty()) {
        std::cerr << ardel::usageHint("ardel33-sim", cmd.error);
        return ardel::kUsageErrorStatus;
    }

    // Blocked before the serving thread exists, so that only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        SimLogger logger(cmd.options);
        // std::endl flushes, so a script reading this through a pipe gets the path right away.
        std::cout << logger.slavePath() << std::endl;
        int signal = 0;
        // Returns on SIGINT or SIGTERM with the signal taken instead of killing the process, so
        // the logger's destructor runs: it stops the thread and removes the symlink. Either signal
        // ends with status 0.
        sigwait(&stopSignals, &signal);
    } catch (const std::exception& e) {
        std::cerr << "ardel33-sim: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
