/*
 * Keeps the outcomes of a run as one constant table and looks rows up in it by code. Callers
 * either walk the whole table or ask for a single row. The restart cause is read from the same
 * row, so a code's text, channels and restart behaviour are changed in one place. Nothing here is
 * modified at run time, so the returned pointers and spans stay valid for the whole program.
 */
#include "OutcomeTable.h"

#include <algorithm>

namespace ardel {

namespace {

// The three flags are log, status and message, in that order.
constexpr OutcomeChannels kEverywhere{true, true, true};
constexpr OutcomeChannels kLogAndStatus{true, true, false};
constexpr OutcomeChannels kBoxOnly{false, false, true};
constexpr OutcomeChannels kNowhere{false, false, false};

// A row that stops after its meaning takes the defaults for the rest: its text is filled with the
// port's name and it has no ending word. The text serves as a format, so its placeholders must
// agree with the row's fill. With "V%d.%.2d", the numbers 3 and 7 give "V3.07".
constexpr OutcomeRow kRows[] = {
    {outcome::kPortNotReady, "Aborted because serial port \"%s\" is not ready!", kEverywhere, nullptr,
     "the serial port cannot be opened (the reason is on stderr)"},
    {outcome::kSerialCall, "Aborted because error when reading/writing to serial port!", kEverywhere, nullptr,
     "reading or writing the serial port failed (the cable was pulled)"},
    {outcome::kCancelled, "Process cancelled!", kEverywhere, nullptr, "cancelled by Ctrl+C or a termination signal"},
    {outcome::kNoAnswer, nullptr, kNowhere, "communication error",
     "the logger did not answer, and --max-restarts restarts did not help"},
    {outcome::kNotServed, "Aborted because no update is available for this logger!", kEverywhere, nullptr,
     "the logger is not an ARDEL33 or does not enter its bootloader"},
    {outcome::kDeviceException, "Aborted because the logger is not ready!", kEverywhere, nullptr,
     "the logger reported an exception"},
    {outcome::kLastLineWrong, "Aborted because last line is wrong !", kEverywhere, nullptr,
     "the firmware image does not end with its end record"},
    {outcome::kConversion, "Aborted because conversion error!", kBoxOnly, nullptr,
     "a line of the firmware image cannot be read"},
    {outcome::kEchoDiffers, "Repeat because programming error!", kLogAndStatus, "programming error",
     "the logger echoed a programmed line wrongly, and --max-restarts restarts did not help"},
    {outcome::kWrongClassAfterRestart, "Update was not successfull!", kEverywhere, nullptr,
     "after programming the logger runs another class than the image's"},
    {outcome::kInvalidInfoAnswer, "Aborted because the logger transmitted an invalid answer!", kEverywhere, nullptr,
     "the bootloader's device information is invalid"},
    {outcome::kNoMatchingImage, "There is no update available or the logger has another update ID!", kEverywhere,
     nullptr, "no firmware image matches the logger"},
    {outcome::kReadInfoOnly, "Only read update info!", kEverywhere, nullptr,
     "the device information was read (--read-info-only)"},
    // The class name and the version of the image the logger already runs.
    {outcome::kAlreadyCurrent, "Logger already runs %s V%d.%.2d: not updated.", kEverywhere, nullptr,
     "the logger already runs the firmware to install (--skip-current): not updated", OutcomeRow::Fill::Image,
     "current"},
};

}  // namespace

std::span<const OutcomeRow> outcomeRows() { return kRows; }

const OutcomeRow* findOutcome(int code) {
    // The first row with the code wins, so a second row for the same code would never be found.
    const auto row =
        std::find_if(std::begin(kRows), std::end(kRows), [code](const OutcomeRow& r) { return r.code == code; });
    return row == std::end(kRows) ? nullptr : row;
}

std::string restartCause(int outcomeCode) {
    const OutcomeRow* row = findOutcome(outcomeCode);
    // A missing row and a row without a cause both give an empty string; the null test matters
    // because a std::string must not be built from a null pointer. For example, kNoAnswer gives
    // "communication error", while kCancelled gives an empty string.
    return row && row->restartCause ? row->restartCause : "";
}

}  // namespace ardel
