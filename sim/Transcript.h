// Everything the logger received, one item per entry: frames as hex bytes, lines as text.
#pragma once

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "sim/SimClock.h"

namespace ardel::sim {

// "81 00 00 00 00 00 00 AA" for a frame; a record line as it came.
std::string formatItem(std::string_view item);

class Transcript {
public:
    // Empty paths: kept in memory only. The timed file has "NANOSECONDS ITEM" per line, when the
    // item was complete on the monotonic clock, for another process (the benchmark).
    explicit Transcript(const std::string& path, const std::string& timedPath = {});

    void add(std::string_view item, TimePoint complete);
    const std::vector<std::string>& entries() const { return entries_; }

private:
    std::vector<std::string> entries_;
    std::ofstream file_;
    std::ofstream timed_;
};

}  // namespace ardel::sim
