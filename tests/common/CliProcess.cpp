/*
 * Starts a program with pipes or a terminal on its outputs and lets a test wait for text, signal
 * it and read its exit status. The constructor spawns the child and gives each output a reader
 * thread that appends to its Capture until the end of input. FMutex guards the texts and the
 * closed and held flags; FChanged wakes whoever waits on them. When the child ends within the
 * limit, wait() joins the readers, so out() and err() are then complete.
 */
#include "CliProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <system_error>

extern char** environ;

namespace ardel::cli::test {

namespace {

constexpr auto kPollStep = std::chrono::milliseconds(10);

// An override replaces the inherited entry: with HOME overridden, "HOME=/root" is skipped in the
// loop and the new value appended, so the child never sees HOME twice.
std::vector<std::string> mergedEnvironment(const std::map<std::string, std::string>& overrides) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!overrides.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
    }
    for (const auto& [key, value] : overrides) env.push_back(key + "=" + value);
    return env;
}

// The result points into `strings`, which must stay alive and unchanged until posix_spawn has
// returned. The null pointer at the end terminates the list, as argv and envp require.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// ends[0] the raw master to read, ends[1] the slave to hand over, like a pipe's two ends.
bool openTerminal(int ends[2]) {
    ends[0] = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (ends[0] < 0 || grantpt(ends[0]) != 0 || unlockpt(ends[0]) != 0) return false;
    ends[1] = open(ptsname(ends[0]), O_RDWR | O_NOCTTY | O_CLOEXEC);
    return ends[1] >= 0;
}

}  // namespace

CliProcess::CliProcess(const std::string& program, const std::vector<std::string>& args,
                       const std::map<std::string, std::string>& env, bool stderrOnTerminal, bool stdoutHeld,
                       int stdinFd) {
    int outPipe[2], errPipe[2];
    // With O_CLOEXEC the child keeps only the copies made by dup2, so no stray descriptor in it
    // holds a pipe open.
    if (pipe2(outPipe, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe2");
    if (stdoutHeld && fcntl(outPipe[0], F_SETPIPE_SZ, 1) < 0)  // rounded up to one page
        throw std::system_error(errno, std::generic_category(), "F_SETPIPE_SZ");
    FOut.held = stdoutHeld;
    if (stderrOnTerminal ? !openTerminal(errPipe) : pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    if (stdinFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdinFd, STDIN_FILENO);
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<std::string> envStrings = mergedEnvironment(env);
    const int rc = posix_spawn(&FPid, program.c_str(), &actions, nullptr, pointers(argStrings).data(),
                               pointers(envStrings).data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its own write ends, or the readers would never see the end of the
    // output.
    close(outPipe[1]);
    close(errPipe[1]);
    FOut.fd = outPipe[0];
    FErr.fd = errPipe[0];
    if (rc != 0) {
        close(FOut.fd);
        close(FErr.fd);
        throw std::system_error(rc, std::generic_category(), "posix_spawn " + program);
    }
    startReader(FOut);
    startReader(FErr);
}

CliProcess::~CliProcess() {
    // Without a status the child has not been reaped, so its process ID still belongs to it and
    // can be killed.
    if (!FStatus) {
        kill(FPid, SIGKILL);
        waitpid(FPid, nullptr, 0);
    }
    // A reader that is still held would wait forever and block the join. The descriptors are
    // closed only when no thread reads them.
    releaseStdout();
    joinReaders();
    close(FOut.fd);
    close(FErr.fd);
}

void CliProcess::joinReaders() {
    for (Capture* c : {&FOut, &FErr})
        if (c->reader.joinable()) c->reader.join();
}

void CliProcess::releaseStdout() {
    std::lock_guard lock(FMutex);
    FOut.held = false;
    FChanged.notify_all();
}

void CliProcess::startReader(Capture& c) {
    c.reader = std::thread([this, &c] {
        char buffer[4096];
        for (;;) {
            {
                std::unique_lock lock(FMutex);
                FChanged.wait(lock, [&] { return !c.held; });
            }
            // Reads without the lock, so that out(), err() and waitForStdout() can go on while
            // this call blocks.
            const ssize_t n = read(c.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            std::lock_guard lock(FMutex);
            // An error other than EINTR counts as the end too: a terminal's master reports EIO
            // once the slave is closed.
            if (n <= 0) {
                c.closed = true;
                FChanged.notify_all();
                break;
            }
            c.text.append(buffer, static_cast<size_t>(n));
            FChanged.notify_all();
        }
    });
}

// Exit code 3 gives 3, death by SIGTERM gives -15. After a timeout this call returns nullopt, but
// a later one returns the stored -SIGKILL. A held stdout is released only after the child has
// ended.
std::optional<int> CliProcess::wait(std::chrono::milliseconds limit) {
    if (FStatus) return FStatus;
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(FPid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(FPid, SIGKILL);
            waitpid(FPid, nullptr, 0);
            FStatus = -SIGKILL;
            return std::nullopt;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    FStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    // The pipes close with the child; let the readers collect the rest.
    releaseStdout();
    joinReaders();
    return FStatus;
}

bool CliProcess::waitForStdout(const std::string& text, std::chrono::milliseconds limit) {
    std::unique_lock lock(FMutex);
    FChanged.wait_for(lock, limit, [&] { return FOut.closed || FOut.text.find(text) != std::string::npos; });
    return FOut.text.find(text) != std::string::npos;
}

void CliProcess::signal(int sig) { kill(FPid, sig); }

// Linux: the kernel function a sleeping thread waits in (pipe_write, or anon_pipe_write in
// newer kernels); a pipe nobody reads never wakes it.
bool CliProcess::waitUntilStdoutBlocks(std::chrono::milliseconds limit) {
    const std::string wchan = "/proc/" + std::to_string(FPid) + "/wchan";
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        std::string where;
        std::getline(std::ifstream(wchan), where);
        if (where.find("pipe_write") != std::string::npos) return true;
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(kPollStep);
    }
}

std::string CliProcess::out() const {
    std::lock_guard lock(FMutex);
    return FOut.text;
}

std::string CliProcess::err() const {
    std::lock_guard lock(FMutex);
    return FErr.text;
}

// "23-59-07 -> ready" gives "ready". EXPECT_TRUE does not end the loop, so a line that does not
// match is reported and kept whole, which leaves one entry per line.
std::vector<std::string> logTexts(const std::string& out) {
    static const std::regex stamped(R"(^([01][0-9]|2[0-3])-[0-5][0-9]-[0-5][0-9] -> (.*)$)");
    std::vector<std::string> texts;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        EXPECT_TRUE(std::regex_match(line, m, stamped)) << "not a log line: " << line;
        texts.push_back(m.size() > 2 ? m[2].str() : line);
    }
    return texts;
}

}  // namespace ardel::cli::test
