// Low latency for a USB–serial adapter (Linux): ASYNC_LOW_LATENCY makes the ftdi_sio driver run
// the adapter's latency timer at 1 ms instead of 16 ms, so that the end of every answer reaches
// the program up to 15 ms sooner. The ioctls go through a replaceable call so that a test can
// give every answer a driver can give: a pseudo-terminal has no serial flags at all.
#pragma once

#include <linux/serial.h>

namespace ardel {

// ioctl(fd, request, info) for TIOCGSERIAL / TIOCSSERIAL.
using SerialInfoCall = int (*)(int fd, unsigned long request, serial_struct* info);

// Makes later calls use `call` (null: the real ioctl); returns the call it replaces.
SerialInfoCall replaceSerialInfoCall(SerialInfoCall call);

// Sets ASYNC_LOW_LATENCY on `fd`; true when this changed the port's flags. A port that does
// not support it, or refuses it, is used as it is.
bool requestLowLatency(int fd);
// Clears the flag again, after requestLowLatency set it; a port gone by then is left alone.
void restoreLatency(int fd);

}  // namespace ardel
