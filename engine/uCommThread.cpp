#include "uCommThread.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "images/uFWVersions.h"
#include "link/AdapterLatency.h"
#include "link/CommandFrame.h"
#include "uExceptions1V0.h"

namespace ardel {

std::atomic<bool> CancelRequested{false};

namespace {

// Workers started with Start() that have not yet ended, with the cancel flags they poll.
// A worker that has posted its final notification only frees itself: it no longer counts as
// running for Start(), which a front end may call while handling that very notification.
struct RunningWorkers {
    struct Entry {
        uint64_t id;
        std::atomic<bool>* cancelFlag;  // two workers may poll the same flag
        bool finalPosted = false;
    };
    std::mutex mutex;
    std::condition_variable ended;
    std::vector<Entry> workers;
    uint64_t lastId = 0;

    std::vector<Entry>::iterator find(uint64_t id) {
        return std::find_if(workers.begin(), workers.end(), [id](const Entry& e) { return e.id == id; });
    }
    bool anyRunning() const {
        return std::any_of(workers.begin(), workers.end(), [](const Entry& e) { return !e.finalPosted; });
    }
    void cancelAll() {
        for (Entry& e : workers) *e.cancelFlag = true;
    }
};

RunningWorkers& running() {
    static RunningWorkers r;
    return r;
}

// Closes the port however the block it guards is left.
class PortCloser {
public:
    explicit PortCloser(TCommThread& worker) : FWorker(worker) {}
    ~PortCloser() { FWorker.closePort(); }
    PortCloser(const PortCloser&) = delete;
    PortCloser& operator=(const PortCloser&) = delete;

private:
    TCommThread& FWorker;
};

}  // namespace

TCommThread::TCommThread(WorkerContext ctx, int32_t cmd, std::string port)
    : FCmd(cmd), FsPort(std::move(port)), FContext(std::move(ctx)) {
    if (!FContext.cancel) FContext.cancel = &CancelRequested;
    if (!FContext.openPort)
        FContext.openPort = [report = FContext.openError, latency = FContext.latencyTimerMs](const std::string& name,
                                                                                             int baudRate) {
            PortOpenResult opened = tryOpenComPort(name, baudRate);
            if (report) *report = opened.error;
            if (latency && opened.port) *latency = adapterLatencyTimerMs(name);
            return std::move(opened.port);
        };
}

TCommThread::~TCommThread() { closePort(); }

bool TCommThread::Start(std::unique_ptr<TCommThread> worker) {
    if (!worker) return false;
    RunningWorkers& r = running();
    uint64_t id = 0;
    {
        std::lock_guard lock(r.mutex);
        if (r.anyRunning()) return false;
        id = ++r.lastId;
        r.workers.push_back({id, worker->FContext.cancel});
    }
    worker->FOnFinal = [id, &r] {
        std::lock_guard lock(r.mutex);
        r.find(id)->finalPosted = true;
    };
    auto unregister = [id, &r] {
        std::lock_guard lock(r.mutex);
        r.workers.erase(r.find(id));
        // Notified under the lock: once a waiter sees none left, this thread touches no shared state.
        r.ended.notify_all();
    };
    try {
        std::thread([w = std::move(worker), unregister]() mutable {
            w->Execute();
            w.reset();  // the worker frees itself before it counts as ended
            unregister();
        }).detach();
    } catch (...) {
        unregister();
        throw;
    }
    return true;
}

bool TCommThread::cancelAndWait(std::chrono::milliseconds limit) {
    RunningWorkers& r = running();
    std::unique_lock lock(r.mutex);
    CancelRequested = true;
    r.cancelAll();
    return r.ended.wait_for(lock, limit, [&] { return r.workers.empty(); });
}

void TCommThread::cancelAll() {
    RunningWorkers& r = running();
    std::lock_guard lock(r.mutex);
    CancelRequested = true;
    r.cancelAll();
}

int TCommThread::activeCount() {
    RunningWorkers& r = running();
    std::lock_guard lock(r.mutex);
    return static_cast<int>(r.workers.size());
}

void TCommThread::Execute() {
    // The port is closed inside runBody, so a run started on this notification can reopen it.
    const Notification last = runBody();
    if (FOnFinal) FOnFinal();
    post(last);
}

Notification TCommThread::runBody() {
    try {
        checkBeforeOpen();
        FhPort = FContext.openPort(FsPort, timing::kBaudRate);
        if (!FhPort) throw EArdel(outcome::kPortNotReady);
        {
            PortCloser closer(*this);
            resetProgress();
            sendCommand(false, command::kWakeUp);
            pause(timing::kWakeUpPause);
            sendCommand(false, command::kWakeUp);
            pause(timing::kWakeUpPause);
            Work();
        }
        return {note::kDone, FCmd};
    } catch (const EArdel& e) {
        if (e.iException == outcome::kNoAnswer) return {note::kRepeat, FCmd};
        return {note::kFailed, e.iException};
    } catch (const std::exception&) {
        return {note::kFailed, 0};
    } catch (...) {
        // Re-raising would terminate the process; report it like any other foreign failure.
        return {note::kFailed, 0};
    }
}

void TCommThread::setProgress(int32_t index, int32_t total) {
    int32_t percent = 0;
    // 32-bit signed arithmetic with wrap-around; a failing division (total 0, or the one
    // overflowing quotient) gives 0.
    const auto product = static_cast<int32_t>(static_cast<uint32_t>(index) * 99u);
    if (total != 0 && !(total == -1 && product == std::numeric_limits<int32_t>::min())) percent = product / total;
    percent = std::clamp(percent, 0, 99);
    if (percent != FnProgres) {
        FnProgres = percent;
        post(note::kProgress, percent);
    }
}

void TCommThread::closePort() {
    if (FhPort) closeComPort(FhPort);
    FhPort.reset();
}

void TCommThread::post(int code, int32_t value) { post(Notification{code, value}); }

void TCommThread::post(Notification n) {
    if (FContext.sink) FContext.sink->post(n);
}

void TCommThread::sleep(std::chrono::milliseconds d) {
    const auto until = std::chrono::steady_clock::now() + d;
    for (auto now = std::chrono::steady_clock::now(); now < until && !cancelled();
         now = std::chrono::steady_clock::now())
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(until - now, timing::kCancelPollSlice));
}

void TCommThread::pause(std::chrono::milliseconds d) {
    sleep(std::chrono::duration_cast<std::chrono::milliseconds>(d * FContext.fixedPauseScale));
}

bool TCommThread::cancelled() const { return FContext.cancel->load(); }

ImageStore& TCommThread::store() const { return FContext.store ? *FContext.store : imageStore(); }

SerialPort& TCommThread::port() {
    if (!FhPort) throw std::logic_error("no open port");
    return *FhPort;
}

bool TCommThread::withRetries(const std::function<bool()>& attempt, bool raiseOnFailure) {
    for (int n = 1; n <= timing::kAttempts; ++n) {
        if (cancelled()) throw EArdel(outcome::kCancelled);
        if (attempt()) return true;
        if (n < timing::kAttempts) sleep(timing::kRetryPause);
    }
    if (raiseOnFailure) throw EArdel(outcome::kNoAnswer);
    return false;
}

// Clears the error state and discards unread input before every exchange (the output queue
// is left alone, see SerialPort::purge).
void TCommThread::prepareExchange() {
    if (!port().clearError()) throw EArdel(outcome::kSerialCall, "ClearCommError");
    if (!port().purge()) throw EArdel(outcome::kSerialCall, "PurgeComm");
}

}  // namespace ardel
