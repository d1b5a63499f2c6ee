// A run that the service bench started is told to cancel on its standard input: a line "cancel"
// counts as a cancel signal (the terminal's Ctrl+C does not reach the run's process group). The end
// of the input changes nothing: a bench that went away leaves its running updates to finish.
#pragma once

namespace ardel::cli {

void takeCancelFromStdin();

}  // namespace ardel::cli
