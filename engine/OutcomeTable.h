// Every outcome a run can end with, once: the text the front ends show for it and on which
// channels, whether a run starts again after it, and what it means as the command line's exit
// status (which is the code itself).
#pragma once

#include <span>
#include <string>

#include "engine/uExceptions1V0.h"

namespace ardel {

struct OutcomeChannels {
    bool log, status, message;
};

struct OutcomeRow {
    int code;
    // What a run that fails with it shows; "%s" stands for the port's name. Null: no text of
    // its own (30, which the worker reports as notification 13), so a failure with it is fatal.
    const char* text;
    OutcomeChannels channels;
    // Set for the outcomes after which a run starts again: why, in a few words.
    const char* restartCause;
    // The exit status in the words of the command line's --help.
    const char* meaning;
    // What "%s" and the numbers after it in `text` stand for.
    enum class Fill { PortName, Image } fill = Fill::PortName;
    // The command line's word for how a run with this outcome ended, where it is not "failed".
    const char* ending = nullptr;
};

// What a run that fails with a code without a text of its own shows, on every channel.
inline constexpr const char* kFatalText = "Fatal Exception has occurred!";

// In the order of the codes.
std::span<const OutcomeRow> outcomeRows();
// Null for a code without a row.
const OutcomeRow* findOutcome(int code);

// Why a run starts again after `outcomeCode` (30 or 44); empty for an outcome that ends it.
std::string restartCause(int outcomeCode);

}  // namespace ardel
