// How a run ended, as the command line's exit status; the service records keep the same number
// for every program.
#pragma once

#include "frontend/RunController.h"

namespace ardel {

constexpr int kExitCompleted = 0;
constexpr int kExitFatal = 1;  // "Fatal Exception has occurred!"

// The outcome code of a failed run as exit status; codes without a text of their own are fatal.
int exitStatusForOutcome(int outcomeCode);

// 0 for a completed run; at the restart bound the outcome that would have restarted (30, 44).
int exitStatusFor(const RunResult& result);

}  // namespace ardel
