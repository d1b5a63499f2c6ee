#include "ExitStatus.h"

#include "engine/uExceptions1V0.h"

namespace ardel::cli {

namespace {

struct StatusMeaning {
    int status;
    const char* words;
};

constexpr StatusMeaning kMeanings[] = {
    {kExitCompleted, "the update completed"},
    {kExitFatal, "an unexpected failure (\"Fatal Exception has occurred!\")"},
    {kExitUsage, "wrong use: an unknown option, a missing port, an update file that cannot be used"},
    {outcome::kPortNotReady, "the serial port cannot be opened (the reason is on stderr)"},
    {outcome::kSerialCall, "reading or writing the serial port failed (the cable was pulled)"},
    {outcome::kCancelled, "cancelled by Ctrl+C or a termination signal"},
    {outcome::kNoAnswer, "the logger did not answer, and --max-restarts restarts did not help"},
    {outcome::kNotServed, "the logger is not an ARDEL33 or does not enter its bootloader"},
    {outcome::kDeviceException, "the logger reported an exception"},
    {outcome::kLastLineWrong, "the firmware image does not end with its end record"},
    {outcome::kConversion, "a line of the firmware image cannot be read"},
    {outcome::kEchoDiffers, "the logger echoed a programmed line wrongly, and --max-restarts restarts did not help"},
    {outcome::kWrongClassAfterRestart, "after programming the logger runs another class than the image's"},
    {outcome::kInvalidInfoAnswer, "the bootloader's device information is invalid"},
    {outcome::kNoMatchingImage, "no firmware image matches the logger"},
    {outcome::kReadInfoOnly, "the device information was read (--read-info-only)"},
};

}  // namespace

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

std::string exitStatusHelp() {
    std::string text;
    for (const StatusMeaning& m : kMeanings) {
        std::string number = std::to_string(m.status);
        number.insert(0, 4 - number.size(), ' ');
        text += number + "  " + m.words + "\n";
    }
    return text;
}

}  // namespace ardel::cli
