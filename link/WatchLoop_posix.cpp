/*
 * Runs a callback on its own thread whenever a descriptor has something or the interval passes.
 * The callback must read the descriptor empty, or poll() returns at once again. The destructor
 * wakes the thread through an eventfd and joins it, so it must not run on that thread.
 */
#include "link/WatchLoop_posix.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace ardel {

WatchLoop::WatchLoop(int fd, std::optional<std::chrono::milliseconds> every, std::function<void()> onWake)
    : FFd(fd), FEvery(every), FOnWake(std::move(onWake)) {
    FStopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (FStopFd < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
    FThread = std::thread([this] { run(); });
}

WatchLoop::~WatchLoop() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(FStopFd, &one, sizeof one);
    FThread.join();
    ::close(FStopFd);
}

void WatchLoop::run() {
    const int timeout = FEvery ? static_cast<int>(FEvery->count()) : -1;
    for (;;) {
        pollfd fds[2] = {{FStopFd, POLLIN, 0}, {FFd, POLLIN, 0}};
        const int r = ::poll(fds, FFd >= 0 ? 2 : 1, timeout);
        // An interrupted poll leaves both revents at 0 and simply waits again.
        if (r < 0 && errno != EINTR) return;
        // Stop is looked at first, so a busy descriptor cannot delay the end.
        if (fds[0].revents) return;
        if (r == 0 || fds[1].revents) FOnWake();
    }
}

}  // namespace ardel
