/*
 * Asks the Windows C runtime whether the stream's descriptor is a character device.
 */
#include "ProgressDisplay.h"

#include <io.h>

namespace ardel::cli {

bool ProgressDisplay::isTerminal(std::FILE* f) { return _isatty(_fileno(f)) != 0; }

}  // namespace ardel::cli
