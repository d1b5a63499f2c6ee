// The exclusive flag of the open port (POSIX), for an exit that skips the port's close.
// The flag belongs to the tty and outlives the process while the tty stays allocated (a pty
// whose master is open): left set, it makes every later non-root open fail with EBUSY.
#pragma once

namespace ardel {

// The port that holds the flag; called by the port itself.
void registerExclusivePort(int fd);
void unregisterExclusivePort(int fd);

// Clears the flag of the registered port. Async-signal-safe: for a signal handler that
// ends the process at once.
void releaseExclusivePortNow();

}  // namespace ardel
