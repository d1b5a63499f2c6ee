// Serial port over termios. The port is non-blocking; every wait is a poll() or a sleep against
// one monotonic deadline, so a signal or a trickle of bytes never stretches a time-out.
#include "link/uRS232.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "link/AnswerPacing.h"
#include "link/ExclusivePort.h"
#include "link/LowLatency.h"
#include "link/ModemLines.h"

namespace ardel {
namespace {

using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC

// Time granted to a write beyond 1 ms per byte, for a full output queue to drain.
constexpr int kWriteSlackMs = 200;

// Start bit, 8 data bits, stop bit.
constexpr long long kBitsPerChar = 10;

constexpr int kOpenFlags = O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
constexpr short kGoneEvents = POLLHUP | POLLERR | POLLNVAL;

std::optional<speed_t> speedFor(int baudRate) {
    static constexpr std::pair<int, speed_t> kSpeeds[] = {{1200, B1200},   {2400, B2400},     {4800, B4800},
                                                          {9600, B9600},   {19200, B19200},   {38400, B38400},
                                                          {57600, B57600}, {115200, B115200}, {230400, B230400}};
    for (const auto& [baud, speed] : kSpeeds)
        if (baud == baudRate) return speed;
    return std::nullopt;
}

// Milliseconds left until `deadline`, rounded up so a poll never ends just short of it.
int msUntil(Clock::time_point deadline) {
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

bool isTransient(int err) { return err == EINTR || err == EAGAIN || err == EWOULDBLOCK; }

// An unsupported rate is refused when the line is configured; it must not divide by zero first.
Clock::duration charTimeAt(int baudRate) {
    if (baudRate <= 0) return Clock::duration::zero();
    return std::chrono::nanoseconds(kBitsPerChar * 1'000'000'000 / baudRate);
}

class PosixSerialPort final : public SerialPort {
public:
    PosixSerialPort(int fd, int baudRate) : fd_(fd), charTime_(charTimeAt(baudRate)), pacing_(charTime_) {
        registerExclusivePort(fd_);
    }
    ~PosixSerialPort() override {
        if (lowLatencySet_) restoreLatency(fd_);
        // The exclusive flag outlives the descriptor on a tty that stays allocated
        // (a pty whose master is open): without clearing it a non-root reopen gets EBUSY.
        unregisterExclusivePort(fd_);
        ::ioctl(fd_, TIOCNXCL);
        ::close(fd_);
    }
    PosixSerialPort(const PosixSerialPort&) = delete;
    PosixSerialPort& operator=(const PosixSerialPort&) = delete;

    // Once the line is configured: the adapter's end of each answer comes sooner.
    void askForLowLatency() { lowLatencySet_ = requestLowLatency(fd_); }

    bool clearError() override {
        pollfd p{fd_, 0, 0};
        if (::poll(&p, 1, 0) < 0 && errno != EINTR) return false;
        if (p.revents & kGoneEvents) return false;
        int queued = 0;
        return ::ioctl(fd_, FIONREAD, &queued) == 0;
    }

    // Input only: flushing the output would take back bytes already written but not yet
    // read by the other end (a pty) or not yet sent (a UART), such as the enter-bootloader
    // frame 1 ms before the next identify's purge. A Windows write has handed them on by then.
    bool purge() override { return ::tcflush(fd_, TCIFLUSH) == 0; }

    bool write(const uint8_t* data, size_t count, size_t& written) override {
        written = 0;
        const auto deadline = Clock::now() + std::chrono::milliseconds(count + kWriteSlackMs);
        while (written < count) {
            const ssize_t n = ::write(fd_, data + written, count - written);
            if (n > 0) {
                written += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && !isTransient(errno)) return false;
            const int left = msUntil(deadline);
            if (left == 0) break;  // short write, not a failure
            if (waitFor(POLLOUT, left) == Wait::Gone) return false;
        }
        pacing_.requestWritten(Clock::now(), written);
        return true;
    }

    bool read(uint8_t* data, size_t count, size_t& received) override {
        received = 0;
        const auto start = Clock::now();
        const auto deadline = start + std::chrono::milliseconds(readTimeoutMs(count));
        // After a sleep the read looks at what came meanwhile; else it waits for what comes.
        bool afterSleep = false;
        if (const auto due = pacing_.readStarting(count)) afterSleep = sleepUntil(std::min(deadline, *due));
        while (received < count) {
            const int left = msUntil(deadline);
            if (left == 0) {
                // Time-out: what arrived is the answer, including bytes that came while
                // this thread was not scheduled (the descriptor is non-blocking).
                const ssize_t n = ::read(fd_, data + received, count - received);
                if (n > 0) received += static_cast<size_t>(n);
                break;
            }
            // A look does not wait. (A read of a tty with nothing there gives 0, not EAGAIN.)
            const Wait w = waitFor(POLLIN, afterSleep ? 0 : left);
            if (w == Wait::Gone) return false;
            if (w == Wait::Again) {
                afterSleep = false;
                continue;
            }
            const ssize_t n = ::read(fd_, data + received, count - received);
            if (n > 0) {
                const auto now = Clock::now();
                if (received == 0) pacing_.firstCharacters(now);
                received += static_cast<size_t>(n);
            } else if (n == 0 || !isTransient(errno)) {
                return false;  // end of file right after POLLIN: the device hung up
            }
            // Characters still missing after a sleep are late: wait for them rather than sleep
            // again, since an adapter sends the rest of an answer in one packet. A single missing
            // one is waited for too: that wakes once, when it comes, where a sleep for its line
            // time would wake once and end up to that time after it came.
            afterSleep =
                !afterSleep && count - received > 1 && sleepWhileArriving(start, received, count - received, deadline);
        }
        pacing_.readEnded();
        return true;
    }

private:
    enum class Wait { Ready, Again, Gone };

    // Waits up to `timeoutMs` for `events`. Again covers a time-out and a signal:
    // the caller re-checks its own deadline.
    Wait waitFor(short events, int timeoutMs) {
        pollfd p{fd_, events, 0};
        const int r = ::poll(&p, 1, timeoutMs);
        if (r < 0) return errno == EINTR ? Wait::Again : Wait::Gone;
        if (r == 0) return Wait::Again;
        if (p.revents & events) return Wait::Ready;
        return (p.revents & kGoneEvents) ? Wait::Gone : Wait::Again;
    }

    // A poll wakes this thread for every character the line delivers, even with VMIN set, and an
    // answer at 9600 baud comes one character a millisecond. While the bytes come no faster than
    // the line carries them, sleep until the rest of the answer can be there, then take it (or wait
    // for a late last part). Bytes faster than that since the read began (a pseudo-terminal,
    // a burst from an adapter's buffer) are waited for: they come in few pieces. True if it slept.
    bool sleepWhileArriving(Clock::time_point start, size_t received, size_t missing, Clock::time_point deadline) {
        const auto now = Clock::now();
        const bool faster = static_cast<Clock::rep>(received) * charTime_ > now - start + charTime_;
        pacing_.arriving(!faster);
        if (faster) return false;
        return sleepUntil(std::min(deadline, pacing_.restDue(now, missing)));
    }

    static bool sleepUntil(Clock::time_point until) {
        std::this_thread::sleep_until(until);
        return true;
    }

    int fd_;
    Clock::duration charTime_;  // one character on the line
    AnswerPacing pacing_;
    bool lowLatencySet_ = false;  // by this port: cleared again on close
};

bool configureLine(int fd, int baudRate) {
    const auto speed = speedFor(baudRate);
    termios tio{};
    if (!speed) {
        errno = EINVAL;
        return false;
    }
    if (::tcgetattr(fd, &tio) != 0) return false;
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, *speed) != 0 || ::cfsetospeed(&tio, *speed) != 0) return false;
    return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

std::string devicePath(const std::string& name) { return name.find('/') == std::string::npos ? "/dev/" + name : name; }

PortOpenFailure reasonFor(int err) {
    switch (err) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
        case ENOTDIR: return PortOpenFailure::NoSuchPort;
        case EACCES:
        case EPERM: return PortOpenFailure::PermissionDenied;
        case EBUSY:        // open refused by another user's TIOCEXCL
        case EWOULDBLOCK:  // another descriptor holds the lock
            return PortOpenFailure::InUse;
        case ENOTTY:
        case EISDIR: return PortOpenFailure::NotASerialPort;
        default: return PortOpenFailure::Other;
    }
}

PortOpenResult failedWith(int err) { return {nullptr, {reasonFor(err), err, std::generic_category().message(err)}}; }

}  // namespace

PortOpenResult tryOpenComPort(const std::string& name, int baudRate) {
    if (name.empty()) return failedWith(ENOENT);  // not /dev/ itself
    const int fd = ::open(devicePath(name).c_str(), kOpenFlags);
    if (fd < 0) return failedWith(errno);
    // TIOCEXCL keeps out other users but not root; the lock keeps out everyone who asks.
    // Only a holder of the lock may touch the exclusive flag, so a refused second
    // open leaves the first one's flag alone.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        return failedWith(err);
    }
    auto port = std::make_unique<PosixSerialPort>(fd, baudRate);  // from here on it closes the fd
    // errno is read before the port's destructor can change it.
    if (::ioctl(fd, TIOCEXCL) != 0 || !configureLine(fd, baudRate) || !setModemLines(fd)) return failedWith(errno);
    port->askForLowLatency();
    return {std::move(port), {}};
}

PortHandle openComPort(const std::string& name, int baudRate) { return tryOpenComPort(name, baudRate).port; }

void closeComPort(PortHandle& handle) { handle.reset(); }

}  // namespace ardel
