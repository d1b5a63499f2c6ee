// Answers waiting to go out on the master, each at its time; paced answers byte by byte
// on an absolute schedule so that no drift builds up.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "sim/SimClock.h"

namespace ardel::sim {

class Outbox {
public:
    explicit Outbox(bool paced) : paced_(paced) {}

    // hangUpAfter: the line is to be cut once these bytes are out (bytes may be empty).
    void push(std::string bytes, TimePoint earliest, bool hangUpAfter);

    enum class Result { Ok, HangUp, Failed };
    Result writeDue(int fd, TimePoint now);

    std::optional<TimePoint> nextDeadline() const;  // none while empty or blocked
    bool blocked() const { return blocked_; }       // the master is full: wait for POLLOUT
    void clear();

private:
    struct Chunk {
        std::string bytes;
        size_t sent = 0;
        TimePoint start;
        bool hangUpAfter = false;
    };
    size_t dueCount(const Chunk& c, TimePoint now) const;
    TimePoint endOf(const Chunk& c) const;

    bool paced_;
    bool blocked_ = false;
    std::deque<Chunk> chunks_;
    TimePoint lastEnd_{};
};

}  // namespace ardel::sim
