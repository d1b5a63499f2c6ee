// Cuts the received byte stream into items: record lines (':' + 2*count+11 characters)
// and 8-byte frames. Time is passed in, so the rules can be checked without waiting.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/SimClock.h"

namespace ardel::sim {

class ItemFramer {
public:
    explicit ItemFramer(bool paced) : paced_(paced) {}

    void feed(std::string_view bytes, TimePoint now);
    struct Item {
        std::string text;
        TimePoint complete;  // when its last character was in (paced: on the wire's schedule)
    };
    // Items complete by `now`, in order; a partial item after a silent gap is dropped.
    std::vector<Item> takeTimed(TimePoint now);
    std::vector<std::string> take(TimePoint now);
    // When take() will next have something to do; none while nothing is buffered.
    std::optional<TimePoint> nextDeadline() const;
    void clear() { buf_.clear(); }

private:
    size_t expectedLength() const;  // 0 while not yet known
    bool frontComplete() const;
    TimePoint completionTime() const;

    bool paced_;
    std::string buf_;
    TimePoint itemStart_{};
    TimePoint lastByte_{};
    TimePoint lastCompletion_{};
};

}  // namespace ardel::sim
