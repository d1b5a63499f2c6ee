#include "ExitStatus.h"

#include "engine/uExceptions1V0.h"

namespace ardel::cli {

int exitStatusForOutcome(int outcomeCode) {
    switch (outcomeCode) {
        case outcome::kPortNotReady:
        case outcome::kSerialCall:
        case outcome::kCancelled:
        case outcome::kNotServed:
        case outcome::kDeviceException:
        case outcome::kLastLineWrong:
        case outcome::kConversion:
        case outcome::kEchoDiffers:
        case outcome::kWrongClassAfterRestart:
        case outcome::kInvalidInfoAnswer:
        case outcome::kNoMatchingImage:
        case outcome::kReadInfoOnly: return outcomeCode;
        default: return kExitFatal;
    }
}

int exitStatusFor(const RunResult& result) {
    switch (result.ending) {
        case RunResult::Ending::Completed: return kExitCompleted;
        case RunResult::Ending::RestartsExhausted: return result.outcome;
        case RunResult::Ending::Failed: break;
    }
    return exitStatusForOutcome(result.outcome);
}

}  // namespace ardel::cli
