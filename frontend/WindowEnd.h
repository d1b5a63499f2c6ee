// How the main window ends, decided once for the Qt and the Win32 window: closed by the user
// (its close box, Alt+F4, "Close", Info -> "Exit"), or with the desktop session (log-off,
// shut-down). Each window maps the answers onto its own calls.
#pragma once

#include <chrono>
#include <functional>

namespace ardel {

class RunController;

enum class CloseStep {
    Refused,  // "No" to the close question: everything goes on
    // Agreed, but the cancelled worker still closes its port: the window stays, closed to
    // input and taking no more notifications, and asks again after front_end_timing::kCloseRetry.
    Wait,
    Go,  // no worker left: the window goes
};

// A close request, and each look again while the window waits: the close question while a run
// is active (asked once: after "Yes" no run is active any more), the run cancelled, and whether
// the window may go, so that the program never ends under a running worker.
CloseStep closeStep(RunController& controller);

enum class SessionEndAnswer { Agree, Refuse };

// The desktop session is about to end, which would end a run half-way and leave the logger
// without firmware. It may end while no run is active (the wait before a restart counts as
// active) and no worker is left, including one that was told to stop and still closes its
// port. Otherwise the window refuses where the platform allows it: `leaveToRefuse` asks for that
// leave (false: the platform allows no refusal). Asking may take a while, during which the run
// can end; what holds after it counts.
SessionEndAnswer answerSessionEnd(const RunController& controller, const std::function<bool()>& leaveToRefuse);

// The session ends after all, whatever was answered (a forced log-off or shut-down, or a
// platform that allowed no refusal): the process goes soon after. A run still active ends as a
// closed window's does, its record written now, and its worker gets up to `workerWait` to close
// the port. True when no worker is left.
bool endWithSession(RunController& controller, std::chrono::milliseconds workerWait);

}  // namespace ardel
