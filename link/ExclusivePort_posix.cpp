#include "link/ExclusivePort.h"

#include <atomic>

#include <sys/ioctl.h>

namespace ardel {

namespace {

static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads it");

// One run has one port open; -1 when none.
std::atomic<int> gExclusiveFd{-1};

}  // namespace

void registerExclusivePort(int fd) { gExclusiveFd.store(fd); }

void unregisterExclusivePort(int fd) {
    int expected = fd;
    gExclusiveFd.compare_exchange_strong(expected, -1);
}

void releaseExclusivePortNow() {
    const int fd = gExclusiveFd.load();
    if (fd >= 0) ::ioctl(fd, TIOCNXCL);
}

}  // namespace ardel
