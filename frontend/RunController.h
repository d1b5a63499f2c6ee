// Everything a front end decides about a run, free of any window library: the questions before
// a run, the source and the worker, each notification turned into what the view shows, the
// logger's identity, the restarts after notification 13 and outcome 44, cancel, and closing
// during a run.
// Front ends implement RunView, deliver the worker's notifications to their own thread and
// hand each to handle(); every call below happens on that thread.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "frontend/AttemptRecorder.h"
#include "frontend/LoggerIdentity.h"
#include "frontend/RunView.h"
#include "frontend/uWinTools1V4.h"
#include "engine/Notification.h"
#include "engine/uCommThread.h"
#include "engine/uNotificationTexts.h"

namespace ardel {

class ImageStore;

struct RunPolicy {
    std::optional<int> maxRestarts;  // automatic restarts allowed; empty: no bound (the window)
    // The command line's cancel asks the whole program to stop: once given, every later run
    // starts cancelled, the one after outcome 44 included. The window's Cancel applies to the
    // run at hand, and the restart after outcome 44 clears it.
    bool cancelIsFinal = false;
};

struct RunSetup {
    WorkerFactory WorkerClass;               // every run is created through it
    std::shared_ptr<NotificationSink> sink;  // carries notifications to the front end's thread
    ImageStore* store = nullptr;             // null: imageStore()
    StartupSettings settings;
    RunPolicy policy;
    RecordsSetup records;  // no file: no service records
};

// How the last run ended, for a front end that ends with it.
struct RunResult {
    enum class Ending { Completed, Failed, RestartsExhausted };
    Ending ending = Ending::Failed;
    int outcome = 0;   // Failed: the outcome code; RestartsExhausted: 30 or 44
    std::string text;  // the run's last text: the outcome's, or that it gave up
};

class RunController {
public:
    RunController(RunView& view, RunSetup setup);
    RunController(const RunController&) = delete;
    RunController& operator=(const RunController&) = delete;

    const StartupSettings& settings() const { return FSettings; }
    // A run is active or a restart is pending.
    bool active() const { return FRunning || FRestartPending; }
    const RunResult& result() const { return FResult; }
    // The records file this controller's attempts go to; empty: none.
    const std::string& recordsFile() const { return FRecordsFile; }

    // The state after start-up: status "F" when the update clears measurements, idle.
    void showInitialState();

    // "Update": the question the settings call for, then a run of the embedded images.
    void updateClicked();
    // "File" with a chosen file: a run of it, or the reason it cannot be used in the box.
    // shownName is the name as the user should read it.
    void fileChosen(const std::string& fileName, const std::string& shownName);
    // "File version": the file's header as image 0 for the overview. False when there is
    // nothing to show (no such file, or a bad header, reported in the box).
    bool selectFileHeader(const std::string& fileName, const std::string& shownName);
    // "Cancel". During the wait before a restart the new run starts at once, so that it ends
    // cancelled without sitting out the wait.
    void cancel();
    // The close question while a run is active; true when the front end may close, after the
    // run was cancelled (see close()).
    bool closeQuery();
    // Closing without a question: no pending restart, the run cancelled, no notification
    // handled any more. It does not wait: the front end goes once workersEnded() holds, and
    // keeps drawing until then.
    void close();
    static bool workersEnded();

    // The steps of a run, for a front end that asks no questions (the command line).
    // prepareSource: the log cleared, the embedded images or the update file as the source,
    // the port name taken. When the file cannot be used: the reason, and nothing taken.
    std::optional<std::string> prepareSource(const std::string& fileName);
    // A run started by the user: restarts are counted from here.
    void startRun();

    // One notification, on the front end's thread, in the order posted. Only the current
    // worker's count: one that comes while none runs (before a run, after its final
    // notification, during the wait before a restart) is dropped.
    void handle(const Notification& n);
    // The single-shot timer of RunView fired: the restart after notification 13.
    void timerElapsed();

private:
    void startWorker(int32_t cmd);
    void setIdle();
    void applyBefore(const Reaction& reaction, const Notification& n);
    void applyAfter(const Reaction& reaction, const Notification& n);
    void output(const ChannelText& text, const Reaction& reaction);
    void explainPortFailure();
    void tellLatencyTimer();
    void gaveUp(int outcomeCode);
    bool takeRestart(int outcomeCode);
    void restartAfterWait(int32_t cmd);
    void restartNow();
    void endAttempt();

    RunView& FView;
    WorkerFactory FWorkerClass;
    std::shared_ptr<NotificationSink> FSink;
    ImageStore& FStore;
    StartupSettings FSettings;
    RunPolicy FPolicy;

    std::string FPort;      // the port name handed to the next run
    bool FRunning = false;       // the view is in its running state, a restart wait included
    bool FWorkerActive = false;  // a worker was started and has not posted its final notification
    bool FRestartPending = false;
    int32_t FRestartCommand = 0;
    bool FRestartCancel = false;
    bool FCancelGiven = false;
    bool FClosing = false;
    int FRestarts = 0;
    int FRestartCause = 0;           // the outcome after which the latest restart came
    LoggerIdentityReader FIdentity;  // of the current run
    RunResult FResult;
    std::shared_ptr<PortOpenError> FOpenError;  // of the current run
    std::shared_ptr<std::optional<int>> FLatencyTimer;  // of the current run's adapter
    bool FLatencyTold = false;                          // since the user started the run
    std::unique_ptr<AttemptRecorder> FRecorder;         // null: no service records
    std::string FRecordsFile;
    std::string FSourceFile;                            // the update file of the next run; empty: embedded
};

}  // namespace ardel
