#include "CliView.h"

#include "LogLine.h"

namespace ardel::cli {

CliView::CliView(std::FILE* log, ProgressDisplay& progress, std::string port, bool readInfoOnly)
    : FLog(log), FProgress(progress), FPort(std::move(port)), FReadInfoOnly(readInfoOnly) {}

bool CliView::timerDue() {
    if (!FDeadline || std::chrono::steady_clock::now() < *FDeadline) return false;
    FDeadline.reset();
    return true;
}

void CliView::addLog(const std::string& text) {
    FProgress.clear();
    const std::string line = logLine(text) + "\n";
    std::fputs(line.c_str(), FLog);
    std::fflush(FLog);
    FProgress.redraw();
    FLastLine = text;
}

// Most texts of the box were just logged; one the window only shows in its box is printed.
void CliView::showInfo(const std::string& text) {
    if (text != FLastLine) addLog(text);
}

void CliView::setProgress(int percent) {
    FPercent = percent;
    FProgress.update(percent);
}

void CliView::setRunning(bool running) {
    if (running) {
        FPercent = 0;
        FProgress.restart();
    } else {
        FProgress.finish();
    }
}

void CliView::startSingleShotTimer(std::chrono::milliseconds delay) {
    FDeadline = std::chrono::steady_clock::now() + delay;
}

}  // namespace ardel::cli
