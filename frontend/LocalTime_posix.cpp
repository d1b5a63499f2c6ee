/*
 * Converts with localtime_r, which fills the caller's struct instead of a shared one.
 */
#include "frontend/LocalTime.h"

namespace ardel {

std::tm localTimeOf(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    return local;
}

}  // namespace ardel
