// Windows: the console's control handler. Windows calls it on a thread of its own for each event.
#include "cli/servicebench/StopSignals.h"

#include <windows.h>

#include <mutex>

#include "frontend/FrontEndTiming.h"

namespace ardel::cli::bench {

namespace {

// Windows ends a process whose console closes about 5 s after the event, or as soon as the
// handler returns: the handler waits for the bench's end a little less (kForcedEndWait).
constexpr DWORD kCloseWaitMs = static_cast<DWORD>(front_end_timing::kForcedEndWait.count());

// The handler takes no argument: the bench's stop is the process's own.
std::mutex gMutex;
const std::function<void()>* gOnStop = nullptr;

// Set when the bench has ended. Never closed: a handler of a closing console may still wait on it.
HANDLE benchEnded() {
    static const HANDLE ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return ended;
}

void stop() {
    const std::lock_guard<std::mutex> lock(gMutex);  // the bench's queue outlives no call
    if (gOnStop) (*gOnStop)();
}

BOOL WINAPI takeControlEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT: stop(); return TRUE;
        case CTRL_CLOSE_EVENT:
            // The console window is being closed: both stops at once cancel the running updates,
            // which end with their records written before the bench ends. Updates run without the
            // console, so one that needs longer than Windows waits still reads its cancel and ends
            // by itself.
            stop();
            stop();
            WaitForSingleObject(benchEnded(), kCloseWaitMs);
            return TRUE;
        default: return FALSE;  // log-off and shut-down: the handlers before, in the end the system's
    }
}

}  // namespace

struct StopSignals::State {
    std::function<void()> onStop;
};

StopSignals::StopSignals(std::function<void()> onStop) : FState(std::make_unique<State>()) {
    FState->onStop = std::move(onStop);
    {
        const std::lock_guard<std::mutex> lock(gMutex);
        gOnStop = &FState->onStop;
    }
    ResetEvent(benchEnded());
    SetConsoleCtrlHandler(takeControlEvent, TRUE);
}

StopSignals::~StopSignals() {
    SetConsoleCtrlHandler(takeControlEvent, FALSE);
    {
        const std::lock_guard<std::mutex> lock(gMutex);
        gOnStop = nullptr;
    }
    SetEvent(benchEnded());
}

}  // namespace ardel::cli::bench
