#include "link/AnswerPacing.h"

#include <algorithm>

namespace ardel {

void AnswerPacing::requestWritten(Clock::time_point end, size_t chars) { request_ = {end, chars}; }

std::optional<AnswerPacing::Clock::time_point> AnswerPacing::readStarting(size_t count) {
    read_ = {};
    read_.request = request_;
    request_ = {};
    if (read_.request.chars == 0 || charTime_ <= Clock::duration::zero()) return std::nullopt;
    if (!paced_ || ++readsSinceCheck_ >= kCheckEvery) {
        readsSinceCheck_ = 0;
        return std::nullopt;
    }
    read_.sleptFirst = true;
    const auto chars = static_cast<Clock::rep>(read_.request.chars + count);
    read_.due = read_.request.end + chars * charTime_;
    return read_.due + lateness_;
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

void AnswerPacing::answerComplete(Clock::time_point at, bool atFirstLook) {
    read_.completeAt = at;
    read_.atFirstLook = atFirstLook;
}

void AnswerPacing::readEnded() {
    if (read_.faster || read_.slowStart == false)
        paced_ = false;
    else if (read_.slowStart == true && read_.trickled)
        paced_ = true;
    if (read_.sleptFirst && read_.completeAt) learnLateness();
    read_ = {};
}

// An answer all there at the first look may have been there sooner: the lateness shrinks a
// little, so that it follows a faster other end. A late one sets it, up to its bound.
void AnswerPacing::learnLateness() {
    if (read_.atFirstLook) {
        lateness_ -= lateness_ / 8;
        return;
    }
    const Clock::duration late = *read_.completeAt - read_.due;
    lateness_ = std::clamp(late, Clock::duration::zero(), kMostLateChars * charTime_);
}

}  // namespace ardel
