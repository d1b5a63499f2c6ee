/*
 * Converts with localtime_s, whose Windows form takes the result first.
 */
#include "frontend/LocalTime.h"

namespace ardel {

std::tm localTimeOf(std::time_t when) {
    std::tm local{};
    localtime_s(&local, &when);
    return local;
}

}  // namespace ardel
