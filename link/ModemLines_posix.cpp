#include "link/ModemLines.h"

#include <atomic>
#include <cerrno>

#include <sys/ioctl.h>

namespace ardel {

namespace {

int realCall(int fd, unsigned long request, int bits) { return ::ioctl(fd, request, &bits); }

std::atomic<ModemLineCall> gCall{realCall};

// A pty or a bare UART may have no modem lines; that is not a failure.
bool setLine(int fd, unsigned long request, int bits) {
    if (gCall.load()(fd, request, bits) == 0) return true;
    return errno == ENOTTY || errno == EINVAL;
}

}  // namespace

ModemLineCall replaceModemLineCall(ModemLineCall call) { return gCall.exchange(call ? call : realCall); }

bool setModemLines(int fd) { return setLine(fd, TIOCMBIC, TIOCM_RTS) && setLine(fd, TIOCMBIS, TIOCM_DTR); }

}  // namespace ardel
