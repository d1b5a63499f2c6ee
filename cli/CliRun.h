// The command line's run loop: the worker's notifications and the restart timer handed to
// the run controller on the main thread, cancel signals forwarded, an exit status at the end.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "CliView.h"
#include "NotificationQueue.h"
#include "frontend/RunController.h"
#include "frontend/uWinTools1V4.h"
#include "engine/uCommThread.h"

namespace ardel::cli {

struct RunSettings {
    std::string port;
    StartupSettings startup;
    bool readInfoOnly = false;
    std::optional<int> maxRestarts;  // empty: restart without a bound, as the window does
    RecordsSetup records;            // no file: no service records
};

class TCliRun {
public:
    TCliRun(RunSettings settings, WorkerFactory workerClass, CliView& view);
    // The source of the runs: the embedded images (no name) or the update file; the reason when
    // the file cannot be used.
    std::optional<std::string> setSource(const std::string& fileName);
    // Runs until a run ends for good; the exit status.
    int run();

private:
    CliView& FView;
    std::shared_ptr<NotificationQueue> FQueue = std::make_shared<NotificationQueue>();
    RunController FController;
    bool FCancelForwarded = false;
};

}  // namespace ardel::cli
