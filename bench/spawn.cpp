// ardel-bench-spawn [--watch TEXT]... [--timeout S] [--out FILE] -- PROGRAM ARGS...
// Runs PROGRAM with its stdout piped through this process and prints key=value lines:
// wall_s, user_s, sys_s, maxrss_kb, nvcsw and nivcsw (voluntary and involuntary context
// switches), status (exit code, or 128+signal), timed_out, and
// watch_s, the time at which the first TEXT first appeared on the program's stdout (-1: never),
// and watch_s_N the same for the N-th TEXT (from 1) when more are given.
// Measured here rather than with /usr/bin/time so that the watch time and the resource
// usage come from the same run.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Args {
    std::vector<std::string> watch;
    double timeoutS = 3600;
    std::string out = "/dev/null";
    std::vector<char*> program;
};

[[noreturn]] void usage(const char* why) {
    std::fprintf(stderr,
                 "ardel-bench-spawn: %s\nusage: ardel-bench-spawn [--watch TEXT]... [--timeout S] [--out FILE] -- "
                 "PROGRAM ARGS...\n",
                 why);
    std::exit(2);
}

Args parseArgs(int argc, char** argv) {
    Args a;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (i + 1 >= argc) usage("option without value");
        if (std::strcmp(argv[i], "--watch") == 0)
            a.watch.push_back(argv[++i]);
        else if (std::strcmp(argv[i], "--timeout") == 0)
            a.timeoutS = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--out") == 0)
            a.out = argv[++i];
        else
            usage("unknown option");
    }
    if (i + 1 >= argc) usage("no program");
    a.program.assign(argv + i + 1, argv + argc);
    a.program.push_back(nullptr);
    return a;
}

pid_t start(const Args& a, int& readEnd) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) usage(std::strerror(errno));
    const pid_t pid = fork();
    if (pid < 0) usage(std::strerror(errno));
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        const int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0) dup2(devNull, STDIN_FILENO);
        execvp(a.program[0], a.program.data());
        std::fprintf(stderr, "ardel-bench-spawn: %s: %s\n", a.program[0], std::strerror(errno));
        _exit(127);
    }
    close(fds[1]);
    readEnd = fds[0];
    return pid;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    const Args a = parseArgs(argc, argv);
    FILE* out = std::fopen(a.out.c_str(), "w");
    if (!out) usage("cannot write the output file");

    int pipeFd = -1;
    const Clock::time_point t0 = Clock::now();
    const pid_t pid = start(a, pipeFd);
    const Clock::time_point deadline =
        t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(a.timeoutS));

    std::string seen;  // the output so far, searched for the watch texts
    std::vector<double> watchS(a.watch.size(), -1);
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd p{pipeFd, POLLIN, 0};
        const int r = poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) continue;
        char buf[4096];
        const ssize_t n = read(pipeFd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the program closed its stdout
        std::fwrite(buf, 1, static_cast<size_t>(n), out);
        if (!a.watch.empty()) {
            seen.append(buf, static_cast<size_t>(n));
            for (size_t w = 0; w < a.watch.size(); ++w)
                if (watchS[w] < 0 && seen.find(a.watch[w]) != std::string::npos) watchS[w] = seconds(Clock::now() - t0);
        }
    }
    close(pipeFd);

    int status = 0;
    rusage ru{};
    // The program may close its stdout and go on running: keep the deadline.
    for (;;) {
        const pid_t r = wait4(pid, &status, WNOHANG, &ru);
        if (r == pid || (r < 0 && errno != EINTR)) break;
        if (!timedOut && Clock::now() >= deadline) {
            timedOut = true;
            kill(pid, SIGKILL);
        }
        usleep(200);
    }
    const double wallS = seconds(Clock::now() - t0);
    std::fclose(out);

    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("wall_s=%.6f\n", wallS);
    std::printf("user_s=%.6f\n", static_cast<double>(ru.ru_utime.tv_sec) + ru.ru_utime.tv_usec / 1e6);
    std::printf("sys_s=%.6f\n", static_cast<double>(ru.ru_stime.tv_sec) + ru.ru_stime.tv_usec / 1e6);
    std::printf("maxrss_kb=%ld\n", ru.ru_maxrss);
    std::printf("nvcsw=%ld\n", ru.ru_nvcsw);
    std::printf("nivcsw=%ld\n", ru.ru_nivcsw);
    std::printf("status=%d\n", code);
    std::printf("timed_out=%d\n", timedOut ? 1 : 0);
    std::printf("watch_s=%.6f\n", watchS.empty() ? -1.0 : watchS[0]);
    for (size_t w = 1; w < watchS.size(); ++w) std::printf("watch_s_%zu=%.6f\n", w + 1, watchS[w]);
    return 0;
}
