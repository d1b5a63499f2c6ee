/*
 * Finds the program's path by reading the link /proc/self/exe.
 */
#include "frontend/OwnProgramFile.h"

#include <unistd.h>

#include <climits>

namespace ardel {

std::string ownProgramFile() {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink adds no terminator, so the length comes from n; -1 on failure gives an empty text.
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

}  // namespace ardel
