// The computer's local time of a moment, as the C library's calendar fields.
#pragma once

#include <ctime>

namespace ardel {

std::tm localTimeOf(std::time_t when);

}  // namespace ardel
