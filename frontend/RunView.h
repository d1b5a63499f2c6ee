// What a front end does for the run controller: draw what it is told and answer a few
// questions. Called on the front end's own thread only; every method does one small thing.
#pragma once

#include <chrono>
#include <string>

#include "frontend/LoggerIdentity.h"
#include "frontend/ServiceRecord.h"
#include "link/PortOpenError.h"

namespace ardel {

class RunView {
public:
    virtual ~RunView() = default;

    // The three channels.
    virtual void addLog(const std::string& text) = 0;  // a time-stamped line in the log
    virtual void clearLog() = 0;
    virtual void setStatus(const std::string& text) = 0;  // status bar text and its hint
    virtual void showInfo(const std::string& text) = 0;   // the information box; returns once closed

    virtual void setProgress(int percent) = 0;
    virtual int progress() const = 0;                               // the position the bar shows
    virtual void setApplicationTitle(const std::string& text) = 0;  // task-bar text
    virtual void beep() = 0;                                        // the system's default sound

    // Running: Update and the port box disabled, Cancel instead of Close, progress back to 0.
    // Idle: the opposite.
    virtual void setRunning(bool running) = 0;

    // A confirmation question with the buttons Yes and No; true for Yes.
    virtual bool ask(const std::string& question) = 0;

    // One single-shot timer: when it fires, the front end calls RunController::timerElapsed()
    // on its thread. Starting it again replaces the pending one.
    virtual void startSingleShotTimer(std::chrono::milliseconds delay) = 0;
    virtual void stopSingleShotTimer() = 0;

    // What the user set: the port box's current text and the "Read info only" box.
    virtual std::string portText() const = 0;
    virtual bool readInfoOnly() const = 0;

    // What the controller decided beyond the three channels, for a view that prints. By
    // default the window's way: a progress line logged as any other, every box text shown.
    // A log text that reports a progress step ("Progress N%").
    virtual void addProgressLog(const std::string& text) { addLog(text); }
    // A text for the information box that the log got just before.
    virtual void showLoggedInfo(const std::string& text) { showInfo(text); }
    // Why the port would not open and what to do, after the log line of outcome 10. The window
    // logs it only: the three channels of outcome 10 keep their text.
    virtual void explainPortFailure(const PortOpenError& /*error*/, const std::string& advice) { addLog(advice); }
    // A run starts again, before its setRunning(true): the restarts since the user started the
    // run, and the outcome that caused this one (30 or 44).
    virtual void restarting(int /*restarts*/, int /*outcomeCode*/) {}
    // The logger's identity, complete with notification 25, before that notification's texts.
    virtual void identityRead(const LoggerIdentity& /*identity*/) {}
    // The attempt's service record could not be written, and why; before its outcome is shown.
    virtual void recordNotWritten(const std::string& reason) { addLog(recordNotWrittenText(reason)); }
};

}  // namespace ardel
