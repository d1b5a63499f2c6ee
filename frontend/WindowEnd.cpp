#include "frontend/WindowEnd.h"

#include "engine/uCommThread.h"
#include "frontend/RunController.h"

namespace ardel {

namespace {
bool sessionMayEnd(const RunController& controller) { return !controller.active() && RunController::workersEnded(); }
}  // namespace

CloseStep closeStep(RunController& controller) {
    if (!controller.closeQuery()) return CloseStep::Refused;
    return RunController::workersEnded() ? CloseStep::Go : CloseStep::Wait;
}

SessionEndAnswer answerSessionEnd(const RunController& controller, const std::function<bool()>& leaveToRefuse) {
    if (sessionMayEnd(controller)) return SessionEndAnswer::Agree;
    // Without the leave the session ends whatever the answer.
    if (!leaveToRefuse() || sessionMayEnd(controller)) return SessionEndAnswer::Agree;
    return SessionEndAnswer::Refuse;
}

bool endWithSession(RunController& controller, std::chrono::milliseconds workerWait) {
    controller.close();
    return TCommThread::cancelAndWait(workerWait);
}

}  // namespace ardel
