/*
 * Asks POSIX isatty whether the stream's file descriptor is a terminal.
 */
#include "ProgressDisplay.h"

#include <unistd.h>

namespace ardel::cli {

bool ProgressDisplay::isTerminal(std::FILE* f) { return isatty(fileno(f)) != 0; }

}  // namespace ardel::cli
