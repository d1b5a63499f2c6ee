// Whether a port's answers come at the line's own pace, as from a logger on a real serial line,
// and if so the earliest moment the answer to the last request can be complete: the logger
// answers a whole request, so the request and then the answer must cross the line. A read that
// sleeps until then finds the answer there and costs one wake-up instead of two. A port that has
// delivered faster than that (a pseudo-terminal to a program) is not slept on, and every
// kCheckEvery-th read looks again without sleeping first, so a wrong guess does not last.
// The other end's own reaction time is learned too: when the last character keeps coming a
// little after that moment, sleeping so much longer costs no time and saves a second wake-up.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>

namespace ardel {

class AnswerPacing {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kCheckEvery = 8;
    static constexpr int kMostLateChars = 2;  // a later answer is a slow logger, not a reaction time

    explicit AnswerPacing(Clock::duration charTime) : charTime_(charTime) {}

    void requestWritten(Clock::time_point end, size_t chars);

    // A read of `count` characters begins: when to look first, if it should sleep until then.
    // The request is used up: a second read after it is not timed from it.
    std::optional<Clock::time_point> readStarting(size_t count);
    // What the read saw: when its first characters were there, and whether the ones after
    // them came no faster than the line carries them.
    void firstCharacters(Clock::time_point at);
    void arriving(bool noFasterThanTheLine);
    // The last missing character was there at `at`; `atFirstLook`: all of them were.
    void answerComplete(Clock::time_point at, bool atFirstLook);
    void readEnded();

    bool linePaced() const { return paced_; }
    Clock::duration lateness() const { return lateness_; }

private:
    void learnLateness();

    struct Request {
        Clock::time_point end;
        size_t chars = 0;
    };
    struct ReadSeen {
        Request request;
        bool sleptFirst = false;
        Clock::time_point due;  // the earliest moment, before the lateness
        std::optional<Clock::time_point> completeAt;
        bool atFirstLook = false;
        std::optional<bool> slowStart;  // first characters no sooner than the request could cross
        bool trickled = false;
        bool faster = false;
    };

    Clock::duration charTime_;
    Request request_;
    ReadSeen read_;
    bool paced_ = false;
    int readsSinceCheck_ = 0;
    Clock::duration lateness_{};
};

}  // namespace ardel
