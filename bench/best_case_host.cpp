// The best a host can do against a logger paced at the line's speed, for comparison with the
// updater: the data lines of an update file sent one by one to a logger already in its
// bootloader, each echo read the moment it is whole (poll + read, no sleep, nothing else).
//   ardel-bench-best-host PORT UPDATEFILE TRACEFILE
// Prints key=value lines: the data phase's wall time, its floor at 9600 baud, CPU and switches.
// TRACEFILE has the lines of ardel-bench-exchanges, so that bench/benchlib/exchanges.py reads both.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kCharSeconds = 10.0 / 9600;

long long ns(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

std::vector<std::string> dataLines(const char* path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (line.size() > 9 && line[0] == ':' && line.compare(7, 2, "00") == 0) lines.push_back(line);
    }
    return lines;
}

bool readWhole(int fd, char* buf, size_t count) {
    size_t got = 0;
    while (got < count) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0 || (p.revents & (POLLHUP | POLLERR))) return false;
        const ssize_t n = ::read(fd, buf + got, count - got);
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: ardel-bench-best-host PORT UPDATEFILE TRACEFILE\n");
        return 2;
    }
    const int fd = ::open(argv[1], O_RDWR | O_NOCTTY | O_NONBLOCK);
    FILE* trace = std::fopen(argv[3], "w");
    const std::vector<std::string> lines = dataLines(argv[2]);
    if (fd < 0 || !trace || lines.empty()) return 2;
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);

    std::vector<char> echo;
    size_t chars = 0;
    const auto start = Clock::now();
    for (const std::string& line : lines) {
        if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 1;
        const auto written = Clock::now();
        std::fprintf(trace, "W %lld %zu\n", ns(written), line.size());
        echo.resize(line.size());
        if (!readWhole(fd, echo.data(), echo.size()) || std::string(echo.data(), echo.size()) != line) return 1;
        std::fprintf(trace, "R %lld %lld %zu %zu 0\n", ns(written), ns(Clock::now()), line.size(), line.size());
        chars += 2 * line.size();
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    std::printf("lines=%zu\nwall_s=%.3f\nfloor_s=%.3f\nratio=%.5f\ncpu_s=%.3f\nnvcsw=%ld\n", lines.size(), wall,
                chars * kCharSeconds, wall / (chars * kCharSeconds),
                u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6, u.ru_nvcsw);
    std::fclose(trace);
    return 0;
}
