// What the bench asks of the terminal its output goes to, the way each system answers it.
#pragma once

#include <cstdio>

namespace ardel::cli::bench {

bool isTerminal(std::FILE* out);
// True when `out` is a terminal that redraws with ANSI sequences (on the Windows console: its
// virtual-terminal processing switched on, which needs Windows 10).
bool prepareTerminal(std::FILE* out);
// The terminal's width in characters; 80 when it does not say.
int terminalColumns(std::FILE* out);
// --keep-open: says so on `out` and waits for a key on the terminal.
void waitForKey(std::FILE* out);

}  // namespace ardel::cli::bench
