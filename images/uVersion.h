// Device catalogue: names and validity of class, platform and print IDs.
#pragma once

#include <cstdint>
#include <string>

namespace ardel {

std::string classToText(uint16_t cls, uint16_t print);
std::string platformToText(uint16_t platform);
std::string printToText(uint16_t print);

uint16_t validClass(uint16_t cls);
uint16_t validPlatform(uint16_t platform);
uint16_t validPrint(uint16_t print);

// Start of the logger's update-information block; 0 when the platform has none.
uint32_t updateInfoAddress(uint16_t platform);

}  // namespace ardel
