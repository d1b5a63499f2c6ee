/*
 * Records when each packet left and its size, in memory and, when a path was given, as a line of
 * text flushed at once, so the file can be read while the simulator runs.
 */
#include "sim/PacketLog.h"

#include <cstdio>
#include <stdexcept>

namespace ardel::sim {

PacketLog::PacketLog(const std::string& path, TimePoint start) : start_(start) {
    if (path.empty()) return;
    file_.open(path, std::ios::out | std::ios::trunc);
    if (!file_) throw std::runtime_error("cannot write the packet log " + path);
}

// "12.345 62": the time to the microsecond, as the adapter's schedule has it.
void PacketLog::add(TimePoint at, size_t size) {
    entries_.push_back({at, size});
    if (!file_.is_open()) return;
    char line[64];
    const double ms = std::chrono::duration<double, std::milli>(at - start_).count();
    // A packet of status bytes only has size 0, as in "16.000 0".
    std::snprintf(line, sizeof line, "%.3f %zu\n", ms, size);
    file_ << line << std::flush;
}

}  // namespace ardel::sim
