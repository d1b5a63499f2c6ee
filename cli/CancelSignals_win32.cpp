#include "CancelSignals.h"

#include <csignal>
#include <cstdlib>

#include "CancelSignalCount.h"

namespace ardel::cli {

namespace {

extern "C" void onCancelSignal(int sig) {
    if (countCancelSignal()) std::_Exit(kExitOnSecondSignal + sig);
    std::signal(sig, onCancelSignal);  // the Windows runtime resets the handler
}

}  // namespace

void installCancelSignals() {
    std::signal(SIGINT, onCancelSignal);
    std::signal(SIGTERM, onCancelSignal);
}

}  // namespace ardel::cli
