/*
 * Builds the advice for the user from the port's name and the time until it vanished; it checks
 * nothing itself, so the caller must know that brltty runs.
 */
#include "cli/servicebench/BrlttyHint.h"

namespace ardel::cli::bench {

std::string brlttyTookPortText(const std::string& port, std::chrono::steady_clock::duration after) {
    // Rounds down: 2.9 s shows as 2, and less than a second as 0.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(after).count();
    return "\"" + port + "\" vanished " + std::to_string(seconds) +
           " s after it appeared, while brltty runs: brltty, the braille display daemon, takes USB-serial "
           "adapters it mistakes for braille displays. Without a braille display, stop it for good with "
           "\"sudo systemctl mask --now brltty-udev.service brltty.service\" (or remove it: \"sudo apt remove "
           "brltty\"), then plug the adapter in again.";
}

}  // namespace ardel::cli::bench
