// The time from a run's last notification to its outcome shown, with and without the service
// record written in between: whole updates against the unpaced simulated logger, driven by the
// run controller as the programs drive it. key=value lines for bench/run:
//   off_ms=a,b,...   on_ms=a,b,...   (one figure per update)
// Usage: ardel-bench-records RECORDS_FILE RUNS
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/NotificationQueue.h"
#include "engine/uARDEL33cCommThread.h"
#include "frontend/RunController.h"
#include "sim/SimLogger.h"

namespace {

using namespace ardel;
using Clock = std::chrono::steady_clock;

constexpr double kPauseScale = 0.01;  // the procedure's fixed pauses play no part in the figure
constexpr auto kTakeLimit = std::chrono::seconds(60);

// Notes when the worker posted the notification that ends its run.
class TimingQueue : public NotificationSink {
public:
    void post(Notification n) override {
        if (endsRun(n)) FFinalPosted = Clock::now();
        FQueue.post(n);
    }
    std::optional<Notification> take() {
        return FQueue.takeFor(std::chrono::duration_cast<std::chrono::milliseconds>(kTakeLimit));
    }
    Clock::time_point finalPosted() const { return FFinalPosted; }

private:
    cli::NotificationQueue FQueue;
    Clock::time_point FFinalPosted;
};

// Shows nothing; notes when the first text after the run's end reaches a channel.
class TimingView : public RunView {
public:
    std::optional<Clock::time_point> shown;
    bool ended = false;

    void addLog(const std::string&) override { show(); }
    void clearLog() override {}
    void setStatus(const std::string&) override { show(); }
    void showInfo(const std::string&) override { show(); }
    void explainPortFailure(const PortOpenError&, const std::string&) override {}
    void setProgress(int) override {}
    int progress() const override { return 0; }
    void setApplicationTitle(const std::string&) override {}
    void beep() override {}
    void setRunning(bool) override {}
    bool ask(const std::string&) override { return true; }
    void startSingleShotTimer(std::chrono::milliseconds) override {}
    void stopSingleShotTimer() override {}
    std::string portText() const override { return FPort; }
    bool readInfoOnly() const override { return false; }

    std::string FPort;

private:
    void show() {
        if (ended && !shown) shown = Clock::now();
    }
};

// One update; the milliseconds from the final notification's post to the outcome's first text.
double oneUpdate(const std::string& recordsFile) {
    sim::SimLogger logger;
    auto queue = std::make_shared<TimingQueue>();
    TimingView view;
    view.FPort = logger.slavePath();
    RunSetup setup;
    setup.WorkerClass = [](WorkerContext ctx, int32_t cmd, std::string port) {
        ctx.fixedPauseScale = kPauseScale;
        return TARDEL33cCommThread::create(std::move(ctx), cmd, std::move(port));
    };
    setup.sink = queue;
    setup.records.file = recordsFile;
    setup.records.program = "ardel-bench-records";
    RunController controller(view, std::move(setup));
    if (controller.prepareSource({})) return -1;
    controller.startRun();
    while (controller.active()) {
        const std::optional<Notification> n = queue->take();
        if (!n) return -1;
        view.ended = endsRun(*n);
        controller.handle(*n);
    }
    TCommThread::cancelAndWait(std::chrono::seconds(5));
    if (!view.shown || controller.result().ending != RunResult::Ending::Completed) return -1;
    return std::chrono::duration<double, std::milli>(*view.shown - queue->finalPosted()).count();
}

void report(const char* key, const std::string& recordsFile, int runs) {
    std::string values;
    for (int i = 0; i < runs; ++i) {
        char figure[32];
        std::snprintf(figure, sizeof figure, "%.3f", oneUpdate(recordsFile));
        values += (values.empty() ? "" : ",") + std::string(figure);
    }
    std::printf("%s=%s\n", key, values.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ardel-bench-records RECORDS_FILE RUNS\n");
        return 2;
    }
    const int runs = std::atoi(argv[2]);
    report("off_ms", "", runs);
    report("on_ms", argv[1], runs);
    return 0;
}
