// The run controller's view on the command line, without its output: the timer as a deadline
// that the run loop watches, the port and switches it was given, box texts as log lines, and
// the hook by which the run loop tells how the program ends. TextView and JsonView print.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "frontend/RunController.h"
#include "frontend/RunView.h"

namespace ardel::cli {

class CliView : public RunView {
public:
    CliView(std::string port, bool readInfoOnly);

    // True once when the single-shot timer's time has come.
    bool timerDue();
    bool timerArmed() const { return FDeadline.has_value(); }

    // The program ends with `exitStatus` after `result`.
    virtual void finished(const RunResult& result, int exitStatus) = 0;

    void clearLog() override {}                                        // printed lines stay
    void setStatus(const std::string&) override {}                     // the log says the same
    void showInfo(const std::string& text) override { addLog(text); }  // a text the window only shows in its box
    void showLoggedInfo(const std::string&) override {}                // printed with the log
    void setProgress(int percent) override { FPercent = percent; }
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
    const std::string FPort;
    const bool FReadInfoOnly;
    int FPercent = 0;
    std::optional<std::chrono::steady_clock::time_point> FDeadline;
};

}  // namespace ardel::cli
