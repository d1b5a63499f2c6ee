// One run of the update procedure against a simulated logger, started the way the window
// starts it (a thread that frees itself) and watched from the test's thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/Notification.h"
#include "engine/RunOptions.h"

namespace ardel {
class ImageStore;
}

namespace ardel::faults {

using Posted = std::vector<Notification>;

// The procedure's fixed pauses (2.7 s per run) shortened; retry pauses and time-outs stay real.
constexpr double kTestPauseScale = 0.01;
// No run of these tests, faults and retries included, comes near this.
constexpr auto kRunBound = std::chrono::seconds(30);

bool isFinal(const Notification& n);
int countOf(const Posted& posted, int code);

class WatchingSink : public NotificationSink {
public:
    void post(Notification n) override;
    Posted posted() const;
    // False when `holds` is still false after `limit`.
    bool waitFor(const std::function<bool(const Posted&)>& holds, std::chrono::milliseconds limit);

private:
    mutable std::mutex FMutex;
    std::condition_variable FChanged;
    Posted FPosted;
};

struct RunResult {
    Posted posted;
    int finalCount = 0;
    std::optional<Notification> final;  // the last notification, when it is a final one
    std::chrono::milliseconds duration{0};
};

class WorkerRun {
public:
    explicit WorkerRun(ImageStore& store, RunOptions options = {});
    ~WorkerRun();
    WorkerRun(const WorkerRun&) = delete;
    WorkerRun& operator=(const WorkerRun&) = delete;

    void start(const std::string& port);
    WatchingSink& sink() { return *FSink; }
    void cancel() { *FCancel = true; }
    // Waits for the final notification and the end of the worker's thread. A worker that
    // outlives kRunBound even after a cancel aborts the test program: it still uses this object.
    RunResult finish();

private:
    ImageStore& FStore;
    RunOptions FOptions;
    std::shared_ptr<WatchingSink> FSink = std::make_shared<WatchingSink>();
    std::unique_ptr<std::atomic<bool>> FCancel = std::make_unique<std::atomic<bool>>(false);
    std::chrono::steady_clock::time_point FStarted;
    bool FRunning = false;
};

}  // namespace ardel::faults
