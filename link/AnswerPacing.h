// Whether a port's answers come at the line's own pace, as from a logger on a real serial line,
// and if so the earliest moment the answer to the last request can be complete: the logger
// answers a whole request, so the request and then the answer must cross the line. A read that
// sleeps until then finds the answer there and costs one wake-up instead of two. A port that has
// delivered faster than that (a pseudo-terminal to a program) is not slept on, and every
// kCheckEvery-th read looks again without sleeping first, so a wrong guess does not last.
// How late after that moment the last character comes is learned too, and the sleep made so much
// longer: the other end's reaction time, or a USB–serial adapter holding the end of every answer
// until its latency timer runs out (up to 16 ms). A read that had to wait for the last character
// saw its lateness as it came; a read that found the answer at its first look only knows that
// it was no later than that look: the regular look without a sleep first looks at the earliest
// moment, and a look after the sleep lowers the lateness a little.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>

namespace ardel {

class AnswerPacing {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kCheckEvery = 8;
    // An adapter's default latency timer and then some: a later answer is a slow logger or a
    // stalled host, which says nothing about the next answer.
    static constexpr std::chrono::milliseconds kMostLateness{32};
    // A look that found the answer there shrinks the lateness by an eighth, and by at most a
    // sixteenth of a character time.
    static constexpr int kShrinkDivisor = 8;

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
    // The last missing character was there at `at`: `asItCame` when a wait ended with it, not
    // when a look after a sleep found it.
    void answerComplete(Clock::time_point at, bool asItCame);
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
        std::optional<Clock::time_point> due;  // the earliest moment, before the lateness
        std::optional<Clock::time_point> completeAt;
        bool asItCame = false;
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
