#include "link/LowLatency.h"

#include <atomic>

#include <sys/ioctl.h>

namespace ardel {

namespace {

int realInfoCall(int fd, unsigned long request, serial_struct* info) { return ::ioctl(fd, request, info); }

std::atomic<SerialInfoCall> gInfoCall{realInfoCall};

// True when the flags changed. A port without serial flags (ENOTTY: a pseudo-terminal), one that
// does not take them (EINVAL) and one that refuses them (EPERM, or gone) stay as they are.
bool switchLowLatency(int fd, bool on) {
    const SerialInfoCall call = gInfoCall.load();
    serial_struct info{};
    if (call(fd, TIOCGSERIAL, &info) != 0) return false;
    if (((info.flags & ASYNC_LOW_LATENCY) != 0) == on) return false;
    info.flags = on ? info.flags | ASYNC_LOW_LATENCY : info.flags & ~ASYNC_LOW_LATENCY;
    return call(fd, TIOCSSERIAL, &info) == 0;
}

}  // namespace

SerialInfoCall replaceSerialInfoCall(SerialInfoCall call) { return gInfoCall.exchange(call ? call : realInfoCall); }

bool requestLowLatency(int fd) { return switchLowLatency(fd, true); }

void restoreLatency(int fd) { switchLowLatency(fd, false); }

}  // namespace ardel
