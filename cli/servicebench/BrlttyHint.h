// brltty, the braille display daemon some desktops install, takes USB-serial adapters it mistakes
// for braille displays within seconds of their arrival, and the port vanishes again.
#pragma once

#include <chrono>
#include <string>

namespace ardel::cli::bench {

// Whether a brltty process runs on this computer (never on Windows, which has no brltty).
bool brlttyRuns();

// What the bench says of a port that vanished `after` it appeared while brltty runs.
std::string brlttyTookPortText(const std::string& port, std::chrono::steady_clock::duration after);

}  // namespace ardel::cli::bench
