// When each answer's last byte reached the port, against when the line would have delivered it:
// one line per answer, "WRITTEN DUE SIZE", the times in nanoseconds of the monotonic clock, so
// that another process (the benchmark) can set them beside its own reads.
#pragma once

#include <cstddef>
#include <fstream>
#include <string>

#include "sim/SimClock.h"

namespace ardel::sim {

class AnswerLog {
public:
    explicit AnswerLog(const std::string& path);  // empty path: nothing is written

    void add(TimePoint due, TimePoint written, size_t size);

private:
    std::ofstream file_;
};

}  // namespace ardel::sim
