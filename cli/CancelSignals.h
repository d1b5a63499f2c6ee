// SIGINT/SIGTERM stand for the window's Cancel button; a second one ends the program at once.
#pragma once

namespace ardel::cli {

void installCancelSignals();
// True once a cancel signal arrived: the user wants the whole program to stop, so no
// later run may start with its cancel request cleared.
bool cancelSignalled();

}  // namespace ardel::cli
