#include "frontend/XdgFolders.h"

#include <cstdlib>

namespace ardel {

std::filesystem::path xdgBaseFolder(const char* variable, const std::filesystem::path& underHome) {
    const char* xdg = std::getenv(variable);
    if (xdg && std::filesystem::path(xdg).is_absolute()) return xdg;
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    return std::filesystem::path(home) / underHome;
}

}  // namespace ardel
