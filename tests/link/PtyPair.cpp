/*
 * Drives the master end of a pseudo-terminal, while the code under test opens the other end by its
 * path. The constructor sets up the pair, send and receive move bytes until done or out of time,
 * and hangUp, also run by the destructor, ends the connection.
 */
#include "tests/link/PtyPair.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace ardel::test {

PtyPair::PtyPair() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        // ASSERT macros cannot be used in a constructor, so the failure is recorded and the path
        // stays empty.
        ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
        return;
    }
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0) ADD_FAILURE() << "ptsname_r";
    slave_ = name;
    // Without raw mode the terminal layer could echo bytes or change some, such as 0x0D.
    termios tio{};
    ::tcgetattr(master_, &tio);
    ::cfmakeraw(&tio);
    if (::tcsetattr(master_, TCSANOW, &tio) != 0) ADD_FAILURE() << "master not raw";
}

PtyPair::~PtyPair() { hangUp(); }

void PtyPair::hangUp() {
    if (master_ >= 0) ::close(master_);
    // Makes a second call, such as the destructor's, do nothing instead of closing a reused
    // descriptor number.
    master_ = -1;
}

void PtyPair::send(const std::vector<uint8_t>& bytes) const {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        ASSERT_GT(n, 0) << std::strerror(errno);
        done += static_cast<size_t>(n);
    }
}

std::vector<uint8_t> PtyPair::receive(size_t count, std::chrono::milliseconds limit) const {
    std::vector<uint8_t> got(count);
    size_t done = 0;
    const auto start = std::chrono::steady_clock::now();
    while (done < count && elapsedSince(start) < limit) {
        pollfd p{master_, POLLIN, 0};
        // Short waits of 10 ms let the loop check the limit again.
        if (::poll(&p, 1, 10) <= 0) continue;
        const ssize_t n = ::read(master_, got.data() + done, count - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    got.resize(done);
    return got;
}

int openFdCount() {
    int count = 0;
    // The iterator holds a descriptor of its own that is counted too, so only differences between
    // two calls mean anything.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

}  // namespace ardel::test
