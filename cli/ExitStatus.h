// Exit statuses besides the outcome codes, which are passed on as they are (frontend/RunExitStatus.h).
#pragma once

#include <string>

#include "frontend/RunExitStatus.h"

namespace ardel::cli {

constexpr int kExitUsage = 2;
constexpr int kExitBenchFailures = 3;  // --watch: an update the bench ran did not succeed

// What each exit status means, one "  N  words" line each, for --help.
std::string exitStatusHelp();

}  // namespace ardel::cli
