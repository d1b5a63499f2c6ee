/*
 * Keeps the state the command-line views share, including a restart timer that is merely a polled
 * deadline.
 */
#include "CliView.h"

namespace ardel::cli {

CliView::CliView(std::string port, bool readInfoOnly) : FPort(std::move(port)), FReadInfoOnly(readInfoOnly) {}

bool CliView::timerDue() {
    if (!FDeadline || std::chrono::steady_clock::now() < *FDeadline) return false;
    // Clearing the deadline makes each start fire once.
    FDeadline.reset();
    return true;
}

void CliView::setRunning(bool running) {
    if (!running) return;
    FPercent = 0;
}

void CliView::startSingleShotTimer(std::chrono::milliseconds delay) {
    FDeadline = std::chrono::steady_clock::now() + delay;
}

}  // namespace ardel::cli
