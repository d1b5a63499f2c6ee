/*
 * Maps how a run ended to the program's exit status.
 */
#include "frontend/RunExitStatus.h"

#include "engine/OutcomeTable.h"

namespace ardel {

int exitStatusForOutcome(int outcomeCode) {
    const OutcomeRow* row = findOutcome(outcomeCode);
    // A code without a row, or whose row has no text, gives 1.
    return row && row->text ? outcomeCode : kExitFatal;
}

int exitStatusFor(const RunResult& result) {
    switch (result.ending) {
        case RunResult::Ending::Completed: return kExitCompleted;
        // Passed on without the table lookup.
        case RunResult::Ending::RestartsExhausted: return result.outcome;
        case RunResult::Ending::Failed: break;
    }
    return exitStatusForOutcome(result.outcome);
}

}  // namespace ardel
