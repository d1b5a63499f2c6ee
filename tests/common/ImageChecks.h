// What a simulated logger's flash must look like after a run with the embedded image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ardel::sim {
class SimLogger;
}

namespace ardel::test {

// The lines of embedded image 1, the end record included.
const std::vector<std::string>& embeddedImageLines();

// Empty when the flash holds exactly the 64-byte data blocks of the image with these lines,
// byte for byte; otherwise the first difference.
std::string flashDiffersFromImage(const sim::SimLogger& logger, const std::vector<std::string>& imageLines);

// Empty when the vector-table block, if programmed at all, was programmed only after every
// other block of the image and nothing else followed it; otherwise what went wrong.
std::string vectorTableOutOfOrder(const std::vector<uint16_t>& programOrder);

}  // namespace ardel::test
