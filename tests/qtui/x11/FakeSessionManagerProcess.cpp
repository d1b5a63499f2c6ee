/*
 * Runs the session manager as a child process and talks to it in text lines over one socket pair.
 * The constructor returns only once the child has reported its address; after that, requests go
 * out through send and takeReports collects what came back. Incoming bytes gather in FPending,
 * filled through readSome by both the constructor's wait and takeReports. The destructor hangs up
 * first, since end of input is what makes the child exit, then waits for it.
 */
#include "tests/qtui/x11/FakeSessionManagerProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace ardel::test {

namespace {
constexpr int kStartMs = 10000;  // only catches a manager that never listens
constexpr auto kEndLimit = std::chrono::seconds(5);
const std::string kListening = "listening ";
}  // namespace

// One socket carries both ways: the manager's stdin and stdout.
FakeSessionManagerProcess::FakeSessionManagerProcess(const std::string& program) {
    int ends[2];
    // Close-on-exec keeps both original descriptors out of the child; the dup2 copies on its stdin
    // and stdout do not inherit the flag.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) throw std::runtime_error("socketpair failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const int rc = posix_spawn(&FPid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // With this end still open here, recv would not see end of stream when the child exits.
    close(ends[1]);
    FChannel = ends[0];
    if (rc != 0) {
        FPid = -1;
        throw std::runtime_error("cannot start " + program);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMs);
    while (FPending.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until)
        if (!readSome(kStartMs)) break;
    const std::vector<std::string> first = takeReports();
    if (first.empty() || first.front().rfind(kListening, 0) != 0)
        throw std::runtime_error(program + " does not listen");
    FAddress = first.front().substr(kListening.size());
}

FakeSessionManagerProcess::~FakeSessionManagerProcess() {
    close(FChannel);
    if (FPid < 0) return;
    const auto until = std::chrono::steady_clock::now() + kEndLimit;
    // Zero means still running; the child's pid or an error ends the wait.
    while (waitpid(FPid, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(FPid, SIGKILL);
            waitpid(FPid, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void FakeSessionManagerProcess::requestShutdown() { send("shutdown"); }

std::vector<std::string> FakeSessionManagerProcess::takeReports() {
    // If "registered", a newline and "inter" have arrived, one line is returned and "inter" stays
    // in FPending for a later call.
    while (readSome(0)) {}
    std::vector<std::string> lines;
    for (size_t end; (end = FPending.find('\n')) != std::string::npos; FPending.erase(0, end + 1))
        lines.push_back(FPending.substr(0, end));
    return lines;
}

// A manager that has gone is seen in its missing reports, not as SIGPIPE.
void FakeSessionManagerProcess::send(const std::string& line) {
    const std::string text = line + "\n";
    ::send(FChannel, text.data(), text.size(), MSG_NOSIGNAL);
}

// False for a timeout, an error and a closed channel alike, so the loops calling it stop in each
// case.
bool FakeSessionManagerProcess::readSome(int timeoutMs) {
    pollfd fd{FChannel, POLLIN, 0};
    if (poll(&fd, 1, timeoutMs) <= 0) return false;
    char buffer[512];
    const ssize_t n = recv(FChannel, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    FPending.append(buffer, static_cast<size_t>(n));
    return true;
}

}  // namespace ardel::test
