/*
 * Opens the master, unlocks and opens its slave, and sets both to raw mode at 9600 baud, so that
 * binary frames pass without echo, line editing or newline translation.
 */
#include "sim/Pty.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace ardel::sim {

namespace {

[[noreturn]] void fail(const char* call) { throw std::system_error(errno, std::generic_category(), call); }

void makeRaw(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) fail("tcgetattr");
    cfmakeraw(&t);
    cfsetspeed(&t, B9600);
    if (tcsetattr(fd, TCSANOW, &t) != 0) fail("tcsetattr");
}

}  // namespace

Pty::Pty() {
    // Non-blocking, so that a write to a full master returns EAGAIN, which Outbox answers by
    // waiting, instead of stopping the simulator.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (master_ < 0) fail("posix_openpt");
    try {
        if (grantpt(master_) != 0) fail("grantpt");
        if (unlockpt(master_) != 0) fail("unlockpt");
        char name[PATH_MAX];
        if (ptsname_r(master_, name, sizeof name) != 0) fail("ptsname_r");
        slavePath_ = name;
        makeRaw(master_);
        slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave_ < 0) fail("open");
        makeRaw(slave_);
    } catch (...) {
        // The destructor does not run when the constructor throws, so the descriptors opened so
        // far are closed here.
        close();
        throw;
    }
}

void Pty::close() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
    // Back to -1, so that the destructor can call this again after an explicit close().
    slave_ = master_ = -1;
}

}  // namespace ardel::sim
