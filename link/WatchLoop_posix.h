// The thread of a port watch (POSIX): waits on one descriptor until it is readable, or at most
// `every` when a watch must also look again by itself, and calls its function each time, until
// the loop is destroyed.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace ardel {

class WatchLoop {
public:
    // fd may be -1: then only `every` wakes the loop.
    WatchLoop(int fd, std::optional<std::chrono::milliseconds> every, std::function<void()> onWake);
    ~WatchLoop();
    WatchLoop(const WatchLoop&) = delete;
    WatchLoop& operator=(const WatchLoop&) = delete;

private:
    void run();

    const int FFd;
    const std::optional<std::chrono::milliseconds> FEvery;
    const std::function<void()> FOnWake;
    int FStopFd = -1;
    std::thread FThread;
};

}  // namespace ardel
