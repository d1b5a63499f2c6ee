// Ctrl+C and termination signals as the service bench takes them: each one is handed to `onStop`
// on a thread of the bench's own; none ends the program (the first stops taking loggers, the
// second cancels the running updates, and the bench ends when they have). POSIX: the signals are
// blocked in every thread and taken by sigwait, so create this before any other thread; Windows:
// the console's control handler.
#pragma once

#include <functional>
#include <memory>

namespace ardel::cli::bench {

class StopSignals {
public:
    explicit StopSignals(std::function<void()> onStop);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct State;
    std::unique_ptr<State> FState;
};

}  // namespace ardel::cli::bench
