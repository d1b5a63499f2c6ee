/*
 * Answers no at once, without looking at any process.
 */
#include "cli/servicebench/BrlttyHint.h"

namespace ardel::cli::bench {

bool brlttyRuns() { return false; }

}  // namespace ardel::cli::bench
