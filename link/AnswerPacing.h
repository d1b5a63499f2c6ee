// Whether a port's answers come at the line's own pace, as from a logger on a real serial line,
// and if so the earliest moment the answer to the last request can be complete: the logger
// answers a whole request, so the request and then the answer must cross the line. A read that
// sleeps until then finds most of the answer there and is woken only by what comes later: the
// other end's reaction time, or a USB–serial adapter's last packet. Nothing is added to that
// moment: on a busy computer any learned delay is a guess that the next answer pays for.
// A port that has delivered faster than that (a pseudo-terminal to a program) is not slept on,
// and every kCheckEvery-th read looks again without sleeping first, so a wrong guess does not last.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>

namespace ardel {

class AnswerPacing {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kCheckEvery = 8;

    explicit AnswerPacing(Clock::duration charTime) : charTime_(charTime) {}

    void requestWritten(Clock::time_point end, size_t chars);

    // A read of `count` characters begins: when to look first, if it should sleep until then.
    // The request is used up: a second read after it is not timed from it.
    std::optional<Clock::time_point> readStarting(size_t count);
    // When the `missing` rest of an answer arriving at line rate can be there, seen at `now`:
    // the earliest moment the answer can be complete, or once that has passed, the line time
    // of the rest from now.
    Clock::time_point restDue(Clock::time_point now, size_t missing) const;
    // What the read saw: when its first characters were there, and whether the ones after
    // them came no faster than the line carries them.
    void firstCharacters(Clock::time_point at);
    void arriving(bool noFasterThanTheLine);
    void readEnded();

    bool linePaced() const { return paced_; }

private:

    struct Request {
        Clock::time_point end;
        size_t chars = 0;
    };
    struct ReadSeen {
        Request request;
        bool sleptFirst = false;
        std::optional<Clock::time_point> due;  // the earliest moment the answer can be complete
        std::optional<bool> slowStart;  // first characters no sooner than the request could cross
        bool trickled = false;
        bool faster = false;
    };

    Clock::duration charTime_;
    Request request_;
    ReadSeen read_;
    bool paced_ = false;
    int readsSinceCheck_ = 0;
};

}  // namespace ardel
