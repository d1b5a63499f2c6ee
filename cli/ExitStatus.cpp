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

}  // namespace ardel::cli
