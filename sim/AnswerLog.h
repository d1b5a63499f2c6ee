// When each answer's last byte reached the port, against when the line would have delivered it:
// one line per answer, "WRITTEN DUE SIZE", the times in nanoseconds of the monotonic clock, so
// that another process (the benchmark) can set them beside its own reads.
#pragma once

#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

#include "sim/SimClock.h"

namespace ardel::sim {

struct AnswerOut {
    TimePoint due;      // when the line would have delivered the last character
    TimePoint written;  // when its write to the port began
    size_t size = 0;
};

class AnswerLog {
public:
    explicit AnswerLog(const std::string& path);  // empty path: kept in memory only

    void add(TimePoint due, TimePoint written, size_t size);
    const std::vector<AnswerOut>& entries() const { return entries_; }

private:
    std::vector<AnswerOut> entries_;
    std::ofstream file_;
};

}  // namespace ardel::sim
