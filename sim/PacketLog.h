// The packets a simulated USB–serial adapter handed to the host: when (milliseconds since the
// simulator started) and how many bytes, kept in memory and, if asked, written one per line.
#pragma once

#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

#include "sim/SimClock.h"

namespace ardel::sim {

struct PacketRecord {
    TimePoint at;
    size_t size = 0;
};

class PacketLog {
public:
    PacketLog(const std::string& path, TimePoint start);  // empty path: kept in memory only

    void add(TimePoint at, size_t size);
    const std::vector<PacketRecord>& entries() const { return entries_; }

private:
    TimePoint start_;
    std::vector<PacketRecord> entries_;
    std::ofstream file_;
};

}  // namespace ardel::sim
