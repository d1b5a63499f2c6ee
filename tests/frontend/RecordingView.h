// A run view that records what the run controller tells it, in order, one text a call; and
// answers the close and update questions as the test says.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frontend/RunView.h"

namespace ardel::test {

using Calls = std::vector<std::string>;

// A missing value shows as "-", which keeps it apart from a value of 0.
inline std::string shown(const std::optional<uint16_t>& v) { return v ? std::to_string(*v) : "-"; }

// Each field is named even when it is missing, so one text comparison covers the whole identity,
// for example "class 33 version -".
inline std::string shown(const LoggerIdentity& id) {
    return "identity: class " + shown(id.deviceClass) + " version " + shown(id.version) + ", bootloader " +
           (id.bootloaderGeneration ? std::to_string(*id.bootloaderGeneration) : "-") + " version " +
           shown(id.bootloaderVersion) + ", platform " + shown(id.platform) + " print " + shown(id.print) + " info " +
           shown(id.info) + " update class " + shown(id.updateClass);
}

// The overrides append to the one list, so a test can compare the order of calls across different
// kinds, such as a log line before a status.
class RecordingView : public RunView {
public:
    Calls calls;
    bool answer = true;
    // setProgress stores the value here and progress() gives it back, so the controller reads what
    // it last set; a test may also preset it.
    int shownProgress = 0;
    bool printing = false;  // records what a view that prints is told; else the window's defaults

    void addLog(const std::string& t) override { calls.push_back("log: " + t); }
    void clearLog() override { calls.push_back("clear log"); }
    void setStatus(const std::string& t) override { calls.push_back("status: " + t); }
    void showInfo(const std::string& t) override { calls.push_back("info: " + t); }
    // Only the name of the reason and the advice are recorded; other details of the error do not
    // appear in the text.
    void explainPortFailure(const PortOpenError& e, const std::string& advice) override {
        calls.push_back(std::string("port failure ") + portOpenFailureName(e.reason) + ": " + advice);
    }
    void setProgress(int p) override {
        shownProgress = p;
        calls.push_back("progress " + std::to_string(p));
    }
    int progress() const override { return shownProgress; }
    void setApplicationTitle(const std::string& t) override { calls.push_back("title: " + t); }
    void beep() override { calls.push_back("beep"); }
    void setRunning(bool running) override { calls.push_back(running ? "running" : "idle"); }
    // The question is recorded before the answer is given, and each question gets the same answer
    // until the test changes it.
    bool ask(const std::string& q) override {
        calls.push_back("ask: " + q);
        return answer;
    }
    // No timer is started: the call is only recorded, so nothing fires by itself while a test
    // runs.
    void startSingleShotTimer(std::chrono::milliseconds d) override {
        calls.push_back("timer " + std::to_string(d.count()) + " ms");
    }
    void stopSingleShotTimer() override { calls.push_back("timer stopped"); }
    std::string portText() const override { return "COM9"; }
    bool readInfoOnly() const override { return readInfoBox; }
    bool readInfoBox = false;  // the "Read info only" box as the user left it

    void addProgressLog(const std::string& t) override {
        // The qualified name calls the base version directly; a plain addProgressLog(t) would call
        // this override again without end. What the base version passes on to other overrides is
        // recorded by them.
        printing ? calls.push_back("progress log: " + t) : RunView::addProgressLog(t);
    }
    void showLoggedInfo(const std::string& t) override {
        printing ? calls.push_back("logged info: " + t) : RunView::showLoggedInfo(t);
    }
    void restarting(int restarts, int outcomeCode) override {
        // When not printing, this call leaves no trace and the base version is not called, unlike
        // the two methods above.
        if (printing) calls.push_back("restart " + std::to_string(restarts) + " after " + std::to_string(outcomeCode));
    }
    void identityRead(const LoggerIdentity& id) override {
        if (printing) calls.push_back(shown(id));
    }
};

}  // namespace ardel::test
