#include "sim/Outbox.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace ardel::sim {

void Outbox::push(std::string bytes, TimePoint earliest, bool hangUpAfter) {
    Chunk c{std::move(bytes), 0, std::max(earliest, lastEnd_), hangUpAfter};
    lastEnd_ = endOf(c);
    chunks_.push_back(std::move(c));
}

TimePoint Outbox::endOf(const Chunk& c) const {
    return paced_ ? c.start + static_cast<long>(c.bytes.size()) * kCharTime : c.start;
}

size_t Outbox::dueCount(const Chunk& c, TimePoint now) const {
    if (now < c.start) return 0;
    if (!paced_) return c.bytes.size();
    // A character has arrived only once its whole frame has crossed the line.
    auto due = static_cast<size_t>((now - c.start) / kCharTime);
    return std::min(due, c.bytes.size());
}

Outbox::Result Outbox::writeDue(int fd, TimePoint now) {
    blocked_ = false;
    while (!chunks_.empty()) {
        Chunk& c = chunks_.front();
        const size_t due = dueCount(c, now);
        while (c.sent < due) {
            size_t n = paced_ ? 1 : due - c.sent;  // paced: each character on its own
            ssize_t written = ::write(fd, c.bytes.data() + c.sent, n);
            if (written < 0 && errno == EINTR) continue;
            if (written < 0 && errno == EAGAIN) {
                blocked_ = true;
                return Result::Ok;
            }
            if (written < 0) return Result::Failed;
            c.sent += static_cast<size_t>(written);
        }
        if (c.sent < c.bytes.size()) return Result::Ok;
        const bool hangUp = c.hangUpAfter;
        chunks_.pop_front();
        if (hangUp) return Result::HangUp;
    }
    return Result::Ok;
}

std::optional<TimePoint> Outbox::nextDeadline() const {
    if (chunks_.empty() || blocked_) return std::nullopt;
    const Chunk& c = chunks_.front();
    return paced_ ? c.start + static_cast<long>(c.sent + 1) * kCharTime : c.start;
}

void Outbox::clear() {
    chunks_.clear();
    blocked_ = false;
}

}  // namespace ardel::sim
