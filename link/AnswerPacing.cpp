#include "link/AnswerPacing.h"

#include <algorithm>

namespace ardel {

void AnswerPacing::requestWritten(Clock::time_point end, size_t chars) { request_ = {end, chars}; }

std::optional<AnswerPacing::Clock::time_point> AnswerPacing::readStarting(size_t count) {
    read_ = {};
    read_.request = request_;
    request_ = {};
    if (read_.request.chars == 0 || charTime_ <= Clock::duration::zero()) return std::nullopt;
    read_.due = read_.request.end + static_cast<Clock::rep>(read_.request.chars + count) * charTime_;
    if (!paced_ || ++readsSinceCheck_ >= kCheckEvery) {
        readsSinceCheck_ = 0;
        return std::nullopt;
    }
    read_.sleptFirst = true;
    return *read_.due + lateness_;
}

AnswerPacing::Clock::time_point AnswerPacing::restDue(Clock::time_point now, size_t missing) const {
    if (read_.due && *read_.due > now) return *read_.due;
    return now + static_cast<Clock::rep>(missing) * charTime_;
}

void AnswerPacing::firstCharacters(Clock::time_point at) {
    if (read_.request.chars == 0 || read_.sleptFirst || read_.slowStart) return;
    read_.slowStart = at - read_.request.end >= static_cast<Clock::rep>(read_.request.chars) * charTime_;
}

void AnswerPacing::arriving(bool noFasterThanTheLine) {
    if (noFasterThanTheLine)
        read_.trickled = true;
    else
        read_.faster = true;
}

void AnswerPacing::answerComplete(Clock::time_point at, bool asItCame) {
    read_.completeAt = at;
    read_.asItCame = asItCame;
}

void AnswerPacing::readEnded() {
    if (read_.faster || read_.slowStart == false)
        paced_ = false;
    else if (read_.slowStart == true && read_.trickled)
        paced_ = true;
    if (read_.due && read_.completeAt) learnLateness();
    read_ = {};
}

// Seen as it came, the lateness is taken as it is, within its bound. Found at a look, it was no
// later than the look; after a sleep for the lateness it may well have been sooner, and a little
// less next time follows a line that gets quicker without a second wake-up each time. (Behind an
// adapter every look after its packet also puts the next exchange that much later against the
// adapter's timer, so its lateness shrinks by as much.)
void AnswerPacing::learnLateness() {
    const Clock::duration late = std::max(*read_.completeAt - *read_.due, Clock::duration::zero());
    if (read_.asItCame) {
        if (late <= kMostLateness) lateness_ = late;
        return;
    }
    lateness_ = std::min(lateness_, late);
    if (read_.sleptFirst) lateness_ -= std::min(lateness_ / kShrinkDivisor, charTime_ / kShrinkDivisor / 2);
}

}  // namespace ardel
