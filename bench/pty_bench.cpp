// The transport's own floor: one line written through the link layer to a pseudo-terminal and
// echoed back by a thread on the master, with the calls the worker makes per exchange
// (clear error state, purge, write, read). The update's per-line overhead is judged against it.
#include <benchmark/benchmark.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "link/uFlash.h"
#include "link/uRS232.h"

namespace {

using namespace ardel;

// A pty pair whose master echoes every byte it receives until destroyed.
class EchoPty {
public:
    EchoPty() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 || pipe2(stop_, O_CLOEXEC) != 0)
            throw std::runtime_error("no pseudo-terminal");
        termios tio{};
        tcgetattr(master_, &tio);
        cfmakeraw(&tio);
        tcsetattr(master_, TCSANOW, &tio);
        slave_ = ptsname(master_);
        thread_ = std::thread([this] { echo(); });
    }
    ~EchoPty() {
        [[maybe_unused]] ssize_t n = write(stop_[1], "x", 1);
        thread_.join();
        close(stop_[0]);
        close(stop_[1]);
        close(master_);
    }
    EchoPty(const EchoPty&) = delete;
    EchoPty& operator=(const EchoPty&) = delete;

    const std::string& slavePath() const { return slave_; }

private:
    void echo() {
        std::array<char, 512> buf;
        for (;;) {
            pollfd fds[2] = {{stop_[0], POLLIN, 0}, {master_, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
            if (fds[0].revents) return;
            if (!(fds[1].revents & POLLIN)) continue;
            const ssize_t n = read(master_, buf.data(), buf.size());
            if (n <= 0) continue;
            for (ssize_t sent = 0; sent < n;) {
                const ssize_t w = write(master_, buf.data() + sent, static_cast<size_t>(n - sent));
                if (w > 0)
                    sent += w;
                else if (errno != EINTR && errno != EAGAIN)
                    return;
            }
        }
    }

    int master_ = -1;
    int stop_[2] = {-1, -1};
    std::string slave_;
    std::thread thread_;
};

void BM_ptyRoundTrip(benchmark::State& state) {
    EchoPty pty;
    PortHandle port = openComPort(pty.slavePath(), 9600);
    if (!port) {
        state.SkipWithError("cannot open the pty slave");
        return;
    }
    const std::string line(static_cast<size_t>(state.range(0)), 'A');
    std::string echo(line.size(), '\0');
    for (auto _ : state) {
        size_t written = 0, received = 0;
        const bool ok = port->clearError() && port->purge() &&
                        port->write(reinterpret_cast<const uint8_t*>(line.data()), line.size(), written) &&
                        port->read(reinterpret_cast<uint8_t*>(echo.data()), echo.size(), received);
        if (!ok || received != echo.size()) {
            state.SkipWithError("the echo did not come back");
            break;
        }
    }
    closeComPort(port);
    state.SetItemsProcessed(state.iterations());
}
// An identify frame and a 64-byte data line.
BENCHMARK(BM_ptyRoundTrip)->Arg(8)->Arg(recordLineLength(kMaxRecordData))->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
