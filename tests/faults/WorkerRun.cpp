/*
 * Runs one update worker and watches it from the test's thread. start() gives the worker the
 * shared sink and a bare pointer to the cancel flag; its posts collect in the sink under a mutex
 * and wake finish(). finish() waits first for a final notification, cancelling if the bound
 * passes, and then for the count of active workers to reach zero. That count is not tied to one
 * run, so runs should follow one another.
 */
#include "WorkerRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/uARDEL33cCommThread.h"

namespace ardel::faults {

namespace {
constexpr auto kAfterCancel = std::chrono::seconds(10);
constexpr auto kThreadEnd = std::chrono::seconds(5);
constexpr auto kPollInterval = std::chrono::milliseconds(2);
}  // namespace

bool isFinal(const Notification& n) {
    return n.code == note::kDone || n.code == note::kFailed || n.code == note::kRepeat;
}

int countOf(const Posted& posted, int code) {
    return static_cast<int>(
        std::count_if(posted.begin(), posted.end(), [code](const Notification& n) { return n.code == code; }));
}

void WatchingSink::post(Notification n) {
    std::lock_guard lock(FMutex);
    FPosted.push_back(n);
    FChanged.notify_all();
}

Posted WatchingSink::posted() const {
    std::lock_guard lock(FMutex);
    return FPosted;
}

bool WatchingSink::waitFor(const std::function<bool(const Posted&)>& holds, std::chrono::milliseconds limit) {
    std::unique_lock lock(FMutex);
    // The predicate is checked before the first wait, so a notification posted earlier is not
    // missed. It runs with FMutex held and must not call posted(), which would lock the same mutex
    // again.
    return FChanged.wait_for(lock, limit, [&] { return holds(FPosted); });
}

WorkerRun::WorkerRun(ImageStore& store, RunOptions options) : FStore(store), FOptions(options) {}

WorkerRun::~WorkerRun() {
    // The worker uses FStore and the flag in FCancel, so the object has to wait for its end.
    if (FRunning) finish();
}

void WorkerRun::start(const std::string& port) {
    WorkerContext ctx;
    ctx.sink = FSink;
    ctx.store = &FStore;
    ctx.options = FOptions;
    ctx.cancel = FCancel.get();
    ctx.fixedPauseScale = kTestPauseScale;
    FStarted = std::chrono::steady_clock::now();
    FRunning = true;
    TCommThread::Start(TARDEL33cCommThread::create(std::move(ctx), 0, port));
}

RunResult WorkerRun::finish() {
    auto anyFinal = [](const Posted& p) { return std::any_of(p.begin(), p.end(), isFinal); };
    if (!FSink->waitFor(anyFinal, kRunBound)) {
        ADD_FAILURE() << "the run did not end within " << kRunBound.count() << " s";
        cancel();
        if (!FSink->waitFor(anyFinal, kAfterCancel)) {
            std::fprintf(stderr, "the worker ignores its cancel flag; stopping here\n");
            std::abort();
        }
    }
    RunResult r;
    // Taken before the wait for the thread's end, which therefore does not count.
    r.duration = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - FStarted);
    const auto until = std::chrono::steady_clock::now() + kThreadEnd;
    while (TCommThread::activeCount() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(kPollInterval);
    if (TCommThread::activeCount() > 0) {
        ADD_FAILURE() << "the worker thread did not end after its final notification";
        FCancel.release();  // still polled by that thread: leaked rather than freed under it
    }
    FRunning = false;
    r.posted = FSink->posted();
    r.finalCount = static_cast<int>(std::count_if(r.posted.begin(), r.posted.end(), isFinal));
    // A final notification followed by anything else leaves final empty: done and then progress
    // gives finalCount 1 but no final.
    if (!r.posted.empty() && isFinal(r.posted.back())) r.final = r.posted.back();
    return r;
}

}  // namespace ardel::faults
