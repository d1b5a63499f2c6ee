/*
 * Looks through the process list for an exact name, stopping at the first match.
 */
#include "cli/servicebench/BrlttyHint.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace ardel::cli::bench {

// /proc/<pid>/comm of every process.
bool brlttyRuns() {
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        std::ifstream comm(it->path() / "comm");
        std::string name;
        // Entries that are no process, or one just ended, fail to read and are passed over.
        if (std::getline(comm, name) && name == "brltty") return true;
    }
    return false;
}

}  // namespace ardel::cli::bench
