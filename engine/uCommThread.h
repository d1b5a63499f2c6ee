// The generic worker: owns the port for one run, wakes the logger, turns failures
// into exactly one final notification. The device sequence is Work(), filled by a subclass.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Notification.h"
#include "RunFacts.h"
#include "RunOptions.h"
#include "RunTiming.h"
#include "link/uFlash.h"
#include "link/uRS232.h"

namespace ardel {

class ImageStore;

// Set by the front end at any time, cleared when it starts a run, polled before every attempt.
extern std::atomic<bool> CancelRequested;

using PortOpener = std::function<PortHandle(const std::string& name, int baudRate)>;

// Everything a run reads from outside. Defaults are the process-wide objects.
struct WorkerContext {
    std::shared_ptr<NotificationSink> sink;
    ImageStore* store = nullptr;  // null: imageStore()
    RunOptions options;
    std::atomic<bool>* cancel = nullptr;  // null: &CancelRequested
    PortOpener openPort;                  // empty: openComPort
    // Why the port could not be opened, filled by the default opener before the run's final
    // notification is posted; the front end reads it when that notification arrives.
    std::shared_ptr<PortOpenError> openError;
    // The latency timer of the opened port's USB adapter, where the system tells it (Windows):
    // filled by the default opener once the port is open, before the run posts anything.
    std::shared_ptr<std::optional<int>> latencyTimerMs;
    // Lines programmed and the identity after the restart, for a front end that records runs;
    // null: not asked for.
    std::shared_ptr<RunFacts> facts;
    // Scales the procedure's fixed pauses (wake-up, enter, finish, restart) so that tests can
    // run many updates; retry pauses and port time-outs are never scaled. 1 in production.
    double fixedPauseScale = 1.0;
};

class TCommThread {
public:
    TCommThread(WorkerContext ctx, int32_t cmd, std::string port);
    virtual ~TCommThread();
    TCommThread(const TCommThread&) = delete;
    TCommThread& operator=(const TCommThread&) = delete;

    // Runs the worker in a thread of its own, which frees it when the body ends. At most one
    // worker runs: false, and the worker is dropped unstarted, while another has not yet
    // posted its final notification.
    static bool Start(std::unique_ptr<TCommThread> worker);
    // Asks running workers to cancel and waits for them, at most `limit`. True when none is left.
    static bool cancelAndWait(std::chrono::milliseconds limit);
    // Asks running workers to cancel without waiting; activeCount() tells when they are gone.
    static void cancelAll();
    static int activeCount();

    // The thread body; public so that tests can run it on their own thread.
    void Execute();

    void setProgress(int32_t index, int32_t total);
    void resetProgress() { FnProgres = 0; }
    void closePort();

protected:
    // What can fail without the logger fails before the port is opened, with the outcome the
    // run would give (raises as Work does). Nothing to check by default.
    virtual void checkBeforeOpen() {}
    virtual void Work() = 0;

    void post(int code, int32_t value);
    void post(Notification n);
    void sleep(std::chrono::milliseconds d);
    void pause(std::chrono::milliseconds d);  // a fixed pause of the procedure, see fixedPauseScale
    bool cancelled() const;

    // Command frames.
    bool exchangeFrame(bool readAnswer);
    bool sendCommand(bool readAnswer, uint8_t code, const std::array<uint8_t, 6>& params = {});
    // Record lines.
    bool exchangeLine(std::string_view line, int answerCount);
    bool sendLine(std::string_view line, int answerCount, bool raiseOnFailure);
    std::string getRxLine() const;
    void requestInfo(uint8_t code, uint16_t address, int answerCount);
    // FRecord := one-byte request of type 5, FCurrentLine := its line.
    void buildRequest(uint8_t code, uint16_t address);
    // At most kAttempts of `attempt`, each after a cancel test; 30 (or false) when all fail.
    bool withRetries(const std::function<bool()>& attempt, bool raiseOnFailure);

    int32_t FCmd;
    std::array<uint8_t, 1501> FTxBuffer{};
    std::array<uint8_t, 1501> FRxBuffer{};
    int32_t FRxCnt = 0;
    std::string FsPort;
    PortHandle FhPort;
    int32_t FnProgres = 0;

    RecordBuffer FRecord;
    CurrentLine FCurrentLine;

    WorkerContext FContext;
    ImageStore& store() const;
    const RunOptions& options() const { return FContext.options; }

private:
    Notification runBody();
    std::function<void()> FOnFinal;  // set by Start(): marks the run as ended before its final post
    SerialPort& port();
    void prepareExchange();  // clear the error state, discard unread input; raises 11
};

// The worker class reference: which subclass every run is created as.
using WorkerFactory = std::function<std::unique_ptr<TCommThread>(WorkerContext, int32_t cmd, std::string port)>;

}  // namespace ardel
