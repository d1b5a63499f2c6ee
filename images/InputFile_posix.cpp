// Reading without ever blocking: a FIFO opened before its writer, or a writer that stops
// half-way, would otherwise block the program for good (before any output, in the case of
// the open). Every wait is a poll or a sleep against a deadline.
#include "images/InputFile.h"
#include "images/InputClock_posix.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ardel {

namespace {

using Clock = std::chrono::steady_clock;

// How often a FIFO without a writer is looked at again: it reports nothing a poll could wait for.
// Also how soon a clock that a test runs ahead is noticed.
constexpr std::chrono::milliseconds kWriterCheck{50};

Clock::time_point steadyNow() { return Clock::now(); }

std::atomic<InputClock> gNow{steadyNow};

std::string reason(const char* what, int err) { return std::string(what) + ": " + std::strerror(err); }

// "30 s", "250 ms".
std::string limitText(std::chrono::milliseconds limit) {
    if (limit.count() % 1000 == 0) return std::to_string(limit.count() / 1000) + " s";
    return std::to_string(limit.count()) + " ms";
}

}  // namespace

struct InputFile::Handle {
    int fd = -1;
    bool fifo = false;     // a pipe or a FIFO
    bool gotData = false;  // from then on, an empty read is the end
    ~Handle() {
        if (fd >= 0) ::close(fd);
    }
};

InputClock replaceInputClock(InputClock clock) { return gNow.exchange(clock ? clock : steadyNow); }

InputFile::InputFile(const std::string& fileName, std::chrono::milliseconds waitLimit)
    : FHandle(std::make_unique<Handle>()), FWaitLimit(waitLimit) {
    FHandle->fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (FHandle->fd < 0) throw InputError(reason("cannot open", errno));
    struct stat st {};
    if (::fstat(FHandle->fd, &st) != 0) throw InputError(reason("cannot open", errno));
    FHandle->fifo = S_ISFIFO(st.st_mode);
}

InputFile::~InputFile() = default;

std::size_t InputFile::read(char* buffer, std::size_t size) {
    const InputClock now = gNow.load();
    const auto deadline = now() + FWaitLimit;
    for (;;) {
        const ssize_t n = ::read(FHandle->fd, buffer, size);
        if (n > 0) {
            FHandle->gotData = true;
            return static_cast<std::size_t>(n);
        }
        // A FIFO reads as empty while no writer has it open: one may still come, as it would
        // for a blocking open. Once data came, an empty read is the writer's end.
        const bool noWriterYet = n == 0 && FHandle->fifo && !FHandle->gotData;
        if (n == 0 && !noWriterYet) return 0;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) throw InputError(reason("cannot read", errno));

        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now());
        if (left.count() <= 0) {
            if (noWriterYet) throw InputError("nothing was written to it within " + limitText(FWaitLimit));
            throw InputError("no more data for " + limitText(FWaitLimit) + ": is it still being written?");
        }
        if (noWriterYet) {
            std::this_thread::sleep_for(std::min(left, kWriterCheck));
        } else {
            // A writer that closes may not wake the poll (Linux reports no hang-up to a reader
            // that opened after the writer); the next slice's read sees the end.
            pollfd p{FHandle->fd, POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(std::min(left, kWriterCheck).count()));
        }
    }
}

}  // namespace ardel
