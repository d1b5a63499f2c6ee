// The run controller's view on the command line: log lines on stdout, the progress bar on
// a terminal's stderr, and the timer as a deadline that the run loop watches.
#pragma once

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "ProgressDisplay.h"
#include "app/RunView.h"

namespace ardel::cli {

class CliView : public RunView {
public:
    CliView(std::FILE* log, ProgressDisplay& progress, std::string port, bool readInfoOnly);

    // True once when the single-shot timer's time has come.
    bool timerDue();

    void addLog(const std::string& text) override;
    void clearLog() override {}                     // printed lines stay
    void setStatus(const std::string&) override {}  // the log says the same
    void showInfo(const std::string& text) override;
    void setProgress(int percent) override;
    int progress() const override { return FPercent; }
    void setApplicationTitle(const std::string&) override {}
    void beep() override {}
    void setRunning(bool running) override;
    bool ask(const std::string&) override { return true; }  // the command line is the answer
    void startSingleShotTimer(std::chrono::milliseconds delay) override;
    void stopSingleShotTimer() override { FDeadline.reset(); }
    std::string portText() const override { return FPort; }
    bool readInfoOnly() const override { return FReadInfoOnly; }

private:
    std::FILE* FLog;
    ProgressDisplay& FProgress;
    const std::string FPort;
    const bool FReadInfoOnly;
    int FPercent = 0;
    std::string FLastLine;
    std::optional<std::chrono::steady_clock::time_point> FDeadline;
};

}  // namespace ardel::cli
