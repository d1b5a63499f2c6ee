// Exit statuses besides the outcome codes, which are passed on as they are.
#pragma once

#include <string>

#include "frontend/RunController.h"

namespace ardel::cli {

constexpr int kExitCompleted = 0;
constexpr int kExitFatal = 1;  // "Fatal Exception has occurred!"
constexpr int kExitUsage = 2;

// The outcome code of a failed run as exit status; codes without a text of their own are fatal.
int exitStatusForOutcome(int outcomeCode);

// 0 for a completed run; at the restart bound the outcome that would have restarted (30, 44).
int exitStatusFor(const RunResult& result);

// What each exit status means, one "  N  words" line each, for --help.
std::string exitStatusHelp();

}  // namespace ardel::cli
