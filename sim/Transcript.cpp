/*
 * Turns each received item into one line of text, keeps it in memory and appends it to whichever
 * of the two optional files is open. Each line is flushed as it is written, so another process can
 * follow the files while the simulator runs.
 */
#include "sim/Transcript.h"

#include <stdexcept>

#include "link/uFlash.h"

namespace ardel::sim {

std::string formatItem(std::string_view item) {
    if (!item.empty() && item[0] == ':') return std::string(item);
    std::string text;
    for (char c : item) {
        if (!text.empty()) text += ' ';
        // The cast comes before the shift: a char of 0x81 may be negative, and the cast makes its
        // high digit 8.
        text += nibbleToHex(static_cast<uint8_t>(c) >> 4);
        text += nibbleToHex(static_cast<uint8_t>(c));
    }
    return text;
}

Transcript::Transcript(const std::string& path, const std::string& timedPath) {
    if (!path.empty()) {
        file_.open(path, std::ios::out | std::ios::trunc);
        if (!file_) throw std::runtime_error("cannot write the transcript " + path);
    }
    if (!timedPath.empty()) {
        timed_.open(timedPath, std::ios::out | std::ios::trunc);
        if (!timed_) throw std::runtime_error("cannot write the timed transcript " + timedPath);
    }
}

void Transcript::add(std::string_view item, TimePoint complete) {
    entries_.push_back(formatItem(item));
    if (file_.is_open()) file_ << entries_.back() << '\n' << std::flush;
    if (timed_.is_open())
        timed_ << std::chrono::duration_cast<std::chrono::nanoseconds>(complete.time_since_epoch()).count() << ' '
               << entries_.back() << '\n'
               << std::flush;
}

}  // namespace ardel::sim
