// The window's run loop without the window: start a worker, handle its notifications in order,
// restart after a communication or programming error, end with an exit status.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "NotificationQueue.h"
#include "ProgressDisplay.h"
#include "engine/RunOptions.h"
#include "engine/uCommThread.h"
#include "engine/uNotificationTexts.h"

namespace ardel::cli {

struct RunSettings {
    std::string port;
    RunOptions options;
    std::optional<int> maxRestarts;  // empty: restart without a bound, as the window does
};

class TCliRun {
public:
    TCliRun(RunSettings settings, WorkerFactory workerClass, std::FILE* log, ProgressDisplay& progress);
    // Runs until a run ends for good; the exit status.
    int run();

private:
    void startWorker(int32_t cmd, bool cancelState);
    // The exit status when the notification ends everything.
    std::optional<int> handle(const Notification& n);
    std::optional<int> restart(const Reaction& r, int outcomeWhenBounded);
    void print(const Reaction& r);
    void printLine(const std::string& text);

    RunSettings FSettings;
    WorkerFactory FWorkerClass;
    std::FILE* FLog;
    ProgressDisplay& FProgress;
    std::shared_ptr<NotificationQueue> FQueue = std::make_shared<NotificationQueue>();
    int FRestarts = 0;
};

}  // namespace ardel::cli
