/*
 * Judges from finished reads whether answers keep to the line's pace, and from that tells the next
 * read when to look. The calls follow one exchange: requestWritten, readStarting, firstCharacters
 * and arriving, then readEnded, which settles paced_ and clears what was seen.
 */
#include "link/AnswerPacing.h"

namespace ardel {

void AnswerPacing::requestWritten(Clock::time_point end, size_t chars) { request_ = {end, chars}; }

std::optional<AnswerPacing::Clock::time_point> AnswerPacing::readStarting(size_t count) {
    read_ = {};
    read_.request = request_;
    request_ = {};
    if (read_.request.chars == 0 || charTime_ <= Clock::duration::zero()) return std::nullopt;
    // With 1 ms per character, a request of 8 and a count of 20 give a due time 28 ms after end.
    read_.due = read_.request.end + static_cast<Clock::rep>(read_.request.chars + count) * charTime_;
    if (!paced_ || ++readsSinceCheck_ >= kCheckEvery) {
        readsSinceCheck_ = 0;
        return std::nullopt;
    }
    read_.sleptFirst = true;
    return read_.due;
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

void AnswerPacing::readEnded() {
    // An unset slowStart equals neither false nor true, so a read that slept first can only clear
    // paced_, through faster.
    if (read_.faster || read_.slowStart == false)
        paced_ = false;
    else if (read_.slowStart == true && read_.trickled)
        paced_ = true;
    read_ = {};
}

}  // namespace ardel
