// The modem lines a port sets when it opens (POSIX). The ioctl goes through a replaceable
// call so that a test can see the requests: a pseudo-terminal has no modem lines to observe.
#pragma once

namespace ardel {

// ioctl(fd, request, &bits) for TIOCMBIS / TIOCMBIC.
using ModemLineCall = int (*)(int fd, unsigned long request, int bits);

// Makes later opens use `call` (null: the real ioctl); returns the call it replaces.
ModemLineCall replaceModemLineCall(ModemLineCall call);

// RTS lowered and DTR raised, as the Windows line state has it ("DTR and RTS control
// disabled", then DTR raised); Linux raises both on open, and some USB-serial cables use
// RTS for reset or power. A device without modem lines (ENOTTY, EINVAL) is no failure.
bool setModemLines(int fd);

}  // namespace ardel
