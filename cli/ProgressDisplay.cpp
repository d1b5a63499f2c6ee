/*
 * Draws the progress bar on a single terminal line by erasing and rewriting it. update stores the
 * percentage and redraws; code that prints to the same terminal calls clear before and redraw
 * after. A stored percentage of -1 means there is no bar, so redraw does nothing until the next
 * update.
 */
#include "ProgressDisplay.h"

#include <algorithm>

namespace ardel::cli {

namespace {
constexpr int kBarWidth = 30;
constexpr const char* kEraseLine = "\r\033[K";
}  // namespace

ProgressDisplay::ProgressDisplay(std::FILE* out, bool enabled)
    : FOut(out), FEnabled(enabled), FStart(std::chrono::steady_clock::now()) {}

ProgressDisplay ProgressDisplay::forStderr() { return ProgressDisplay(stderr, isTerminal(stderr)); }

std::string ProgressDisplay::render(int percent, std::chrono::seconds elapsed) {
    percent = std::clamp(percent, 0, 100);
    // Integer division rounds down: 50 percent fills 15 of the 30 cells and 99 percent fills 29,
    // so the bar is full only at 100.
    const int filled = percent * kBarWidth / 100;
    std::string bar = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "]";
    char tail[64];
    if (percent == 0) {
        std::snprintf(tail, sizeof tail, " %3d%%  estimating", percent);
    } else {
        // Assumes the rest goes at the pace so far: 60 seconds at 25 percent give 60 * 75 / 25 =
        // 180, shown as 3:00. Zero percent has its own branch because it would divide by zero
        // here.
        const long long left = static_cast<long long>(elapsed.count()) * (100 - percent) / percent;
        std::snprintf(tail, sizeof tail, " %3d%%  %lld:%02lld left", percent, left / 60, left % 60);
    }
    return bar + tail;
}

void ProgressDisplay::restart() {
    FStart = std::chrono::steady_clock::now();
    FPercent = -1;
}

void ProgressDisplay::update(int percent) {
    FPercent = percent;
    redraw();
}

void ProgressDisplay::clear() {
    if (!FEnabled || !FShown) return;
    std::fputs(kEraseLine, FOut);
    std::fflush(FOut);
    FShown = false;
}

void ProgressDisplay::redraw() {
    if (!FEnabled || FPercent < 0) return;
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - FStart);
    std::fputs(kEraseLine, FOut);
    std::fputs(render(FPercent, elapsed).c_str(), FOut);
    std::fflush(FOut);
    FShown = true;
}

void ProgressDisplay::finish() {
    clear();
    // Without this, a redraw after later output would bring the finished bar back.
    FPercent = -1;
}

}  // namespace ardel::cli
