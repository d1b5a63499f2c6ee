#include "frontend/InternValue.h"

#include <optional>
#include <string>

#include "frontend/SettingsFile.h"

namespace ardel {

// The same setting where Qt's settings class kept it: ~/.config/Tavenor/Ardel.conf.
bool readInternValue(long& value) {
    const std::optional<std::string> stored = readGeneralValue(userSettingsFile("Tavenor", "Ardel"), "intern");
    const std::optional<long> number = stored ? parseDecimal(*stored) : std::nullopt;
    if (!number) return false;
    value = *number;
    return true;
}

}  // namespace ardel
