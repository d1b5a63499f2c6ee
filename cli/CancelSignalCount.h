// What the systems' cancel-signal handlers share (CancelSignals_posix.cpp, _win32.cpp).
#pragma once

namespace ardel::cli {

// Counts a cancel signal, from inside a handler: the first asks the run to cancel; true for each
// later one, on which the handler ends the program at once.
bool countCancelSignal();

constexpr int kExitOnSecondSignal = 128;  // + the signal number, as shells report it

}  // namespace ardel::cli
