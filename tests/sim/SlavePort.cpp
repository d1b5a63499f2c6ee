/*
 * Opens the pty in raw mode and moves bytes with a deadline on each wait. Reading rests on
 * readPieces(), which polls and collects until the length, the deadline or a failed read ends it;
 * read() joins its pieces, and readFor() and exchange() build on read(). Running out of time is no
 * error: the caller gets what came, perhaps nothing. Failed opens and short writes throw.
 */
#include "SlavePort.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace ardel::sim::test {

using Clock = std::chrono::steady_clock;

namespace {
int remainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Clamped at 0 because poll takes a negative timeout as waiting without limit.
    return left > 0 ? static_cast<int>(left) : 0;
}
}  // namespace

SlavePort::SlavePort(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) throw std::runtime_error("cannot open " + path);
    termios t{};
    tcgetattr(fd_, &t);
    // Raw mode turns off echo, line buffering and character translation, which would alter binary
    // frames.
    cfmakeraw(&t);
    tcsetattr(fd_, TCSANOW, &t);
}

SlavePort::~SlavePort() { ::close(fd_); }

void SlavePort::send(std::string_view bytes) {
    if (::write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("short write to the pty");
}

void SlavePort::send(const CommandFrame& frame) { send(asText(frame)); }

std::vector<SlavePort::Piece> SlavePort::readPieces(size_t n, std::chrono::milliseconds timeout) {
    std::vector<Piece> pieces;
    size_t got = 0;
    const auto deadline = Clock::now() + timeout;
    while (got < n) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, remainingMs(deadline)) <= 0) break;
        char buf[512];
        // Asks for no more than is still missing, so later bytes stay in the pty for the next
        // call.
        ssize_t r = ::read(fd_, buf, std::min(sizeof buf, n - got));
        if (r <= 0) break;
        pieces.push_back({Clock::now(), std::string(buf, static_cast<size_t>(r))});
        got += static_cast<size_t>(r);
    }
    return pieces;
}

std::string SlavePort::read(size_t n, std::chrono::milliseconds timeout) {
    std::string got;
    for (const Piece& p : readPieces(n, timeout)) got += p.bytes;
    return got;
}

// The length is out of reach, so the full window passes unless the line hangs up.
std::string SlavePort::readFor(std::chrono::milliseconds window) { return read(SIZE_MAX, window); }

std::string SlavePort::exchange(std::string_view bytes, size_t n) {
    send(bytes);
    return read(n);
}

bool SlavePort::waitForHangUp(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (true) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, remainingMs(deadline)) <= 0) return false;
        char buf[512];
        ssize_t r = ::read(fd_, buf, sizeof buf);
        // Bytes still queued are read and thrown away until the hang-up itself shows.
        if (r == 0 || (r < 0 && errno == EIO)) return true;
    }
}

}  // namespace ardel::sim::test
