#include "CancelSignals.h"

#include <csignal>

#include <unistd.h>

#include "CancelSignalCount.h"
#include "link/ExclusivePort.h"

namespace ardel::cli {

namespace {

extern "C" void onCancelSignal(int sig) {
    if (!countCancelSignal()) return;
    releaseExclusivePortNow();  // _exit skips the port's close, which would clear the flag
    _exit(kExitOnSecondSignal + sig);
}

}  // namespace

void installCancelSignals() {
    struct sigaction sa {};
    sa.sa_handler = onCancelSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // A closed stdout must not kill the program while the port is open; writes just fail.
    signal(SIGPIPE, SIG_IGN);
}

}  // namespace ardel::cli
