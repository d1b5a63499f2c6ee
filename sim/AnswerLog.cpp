/*
 * Keeps the due and written times of answers in memory and, when a path was given, also in a file
 * that is emptied when the log is opened.
 */
#include "sim/AnswerLog.h"

#include <stdexcept>

namespace ardel::sim {

namespace {
long long nanoseconds(TimePoint t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}
}  // namespace

AnswerLog::AnswerLog(const std::string& path) {
    if (path.empty()) return;
    file_.open(path, std::ios::out | std::ios::trunc);
    if (!file_) throw std::runtime_error("cannot write the answer log " + path);
}

// Flushed at once: the simulator ends by a signal.
void AnswerLog::add(TimePoint due, TimePoint written, size_t size) {
    entries_.push_back({due, written, size});
    if (!file_.is_open()) return;
    // The written time goes first in the file, although the parameters start with due.
    file_ << nanoseconds(written) << ' ' << nanoseconds(due) << ' ' << size << '\n' << std::flush;
}

}  // namespace ardel::sim
