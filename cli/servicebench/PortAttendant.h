// One port of the service bench, on a thread of its own: opens it (patiently, as a fresh port may
// refuse at first), asks every couple of seconds whether a logger answers, runs the update of a
// logger that does as a separate process when a place is free, leaves that logger alone while it
// keeps answering, and waits for the next one once it has gone. Everything it sees goes to the
// bench's queue. Blocking calls happen here, never on the bench's main thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "cli/servicebench/BenchEvents.h"
#include "cli/servicebench/JobSlots.h"
#include "engine/LoggerProbe.h"
#include "link/PortOpenError.h"

namespace ardel::cli::bench {

// The port between runs.
class LoggerLine {
public:
    virtual ~LoggerLine() = default;
    virtual PortOpenError open() = 0;  // reason None: open
    virtual ProbeResult probe() = 0;
    virtual void close() = 0;
};

// An update running as a process of its own.
class RunningUpdate {
public:
    virtual ~RunningUpdate() = default;
    // The next line it printed, without its line end; false once it has closed its output.
    virtual bool readLine(std::string& line) = 0;
    // Tells it to cancel (it ends with outcome 20, its record written).
    virtual void cancel() = 0;
    // Its exit status, once it has ended.
    virtual int wait() = 0;
};
// Starts the update of the logger on `port`; throws std::runtime_error when it cannot.
using RunStarter = std::function<std::unique_ptr<RunningUpdate>(const std::string& port)>;

struct AttendantTiming {
    std::chrono::milliseconds probeEvery;
    std::chrono::milliseconds loggerGoneAfter;
    std::chrono::milliseconds openPatience;
    std::chrono::milliseconds firstOpenRetry;
    std::chrono::milliseconds longestOpenRetry;
};
AttendantTiming benchTiming();  // front_end_timing's

class PortAttendant {
public:
    PortAttendant(std::string port, std::unique_ptr<LoggerLine> line, RunStarter starter, JobSlots& slots,
                  BenchQueue& queue, AttendantTiming timing);
    ~PortAttendant();  // waits for the thread: after unplugged() or stopTaking(), within a probe
    PortAttendant(const PortAttendant&) = delete;
    PortAttendant& operator=(const PortAttendant&) = delete;

    // From the bench's thread: the port has gone; no new logger is taken (a running update goes
    // on); the running update is to cancel; a place may have become free.
    void unplugged();
    void stopTaking();
    void cancelRun();
    void wake();
    // An update has been started and has not yet been told ended; none starts once stopTaking()
    // or unplugged() has been called.
    bool updating();

private:
    void run();
    PortOpenFailure openPatiently(bool fresh);  // None: open
    bool reopen(bool& vanished);
    void watchLogger();
    bool startWhenPlaceFree(const ProbeAnswer& answer, bool& told);
    void runUpdate();
    void ended(int exitStatus);
    bool pause(std::chrono::milliseconds d);  // false when it should end
    bool ending();
    bool beginUpdate();
    void endUpdate();

    const std::string FPort;
    const std::unique_ptr<LoggerLine> FLine;
    const RunStarter FStarter;
    JobSlots& FSlots;
    BenchQueue& FQueue;
    const AttendantTiming FTiming;

    std::mutex FMutex;
    std::condition_variable FWoken;
    bool FUnplugged = false;
    bool FStopTaking = false;
    bool FCancel = false;
    bool FWake = false;
    bool FUpdating = false;
    RunningUpdate* FRun = nullptr;  // while an update runs

    std::thread FThread;  // last: started once everything above is set
};

}  // namespace ardel::cli::bench
