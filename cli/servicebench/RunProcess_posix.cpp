/*
 * Starts an update with posix_spawn, joined to the bench by two pipes, and collects its exit
 * status. The constructor keeps one end of each pipe: cancel() writes to the process's input,
 * readOutput() drains its merged output until end of file. wait() reaps the process once and
 * stores the status, which also tells the destructor whether a wait is still due.
 */
#include "cli/servicebench/RunProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

extern char** environ;

namespace ardel::cli::bench {

namespace {

constexpr int kExitOnSignal = 128;  // + the signal number, as shells report it

struct Pipe {
    int read = -1, write = -1;
};

Pipe makePipe() {
    int fds[2];
    // Close-on-exec keeps these ends out of processes that other attendants spawn meanwhile; the
    // copies that dup2 puts on 0, 1 and 2 stay open in the child.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    return {fds[0], fds[1]};
}

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

struct RunProcess::Handles {
    pid_t pid = -1;
    int input = -1;   // the process's stdin
    int output = -1;  // its stdout and stderr
    std::optional<int> status;
};

// posix_spawn: the pipes on 0, 1 and 2; a process group of its own; the signals the bench blocks
// for its own handling unblocked and at their defaults again.
RunProcess::RunProcess(const std::string& program, const std::vector<std::string>& arguments)
    : FHandles(std::make_unique<Handles>()) {
    Pipe in = makePipe(), out = makePipe();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.read, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out.write, STDERR_FILENO);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGINT, SIGTERM, SIGPIPE, SIGUSR1}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int err = posix_spawn(&FHandles->pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // The child's ends must go: while the bench itself held out.write, reading would never reach
    // end of file.
    closeFd(in.read);
    closeFd(out.write);
    FHandles->input = in.write;
    FHandles->output = out.read;
    if (err != 0) {
        // The destructor does not run when a constructor throws, so the bench's ends are closed
        // here.
        closeFd(FHandles->input);
        closeFd(FHandles->output);
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(err));
    }
}

RunProcess::~RunProcess() {
    if (FHandles->pid > 0 && !FHandles->status) {
        // Closed before the wait, so that a process printing into a full pipe gets a failed write
        // instead of blocking for good.
        closeFd(FHandles->output);
        wait();
    }
    closeFd(FHandles->input);
    closeFd(FHandles->output);
}

size_t RunProcess::readOutput(char* buffer, size_t size) {
    for (;;) {
        const ssize_t n = ::read(FHandles->output, buffer, size);
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR) return 0;
    }
}

// The process may have ended already: a write to its closed input then fails, which is fine
// (SIGPIPE is ignored by the bench).
void RunProcess::cancel() {
    static constexpr char kCancel[] = "cancel\n";
    [[maybe_unused]] const ssize_t n = ::write(FHandles->input, kCancel, sizeof kCancel - 1);
}

int RunProcess::wait() {
    // A reaped pid may belong to another process by now, so it is waited for only once.
    if (FHandles->status) return *FHandles->status;
    int raw = 0;
    while (::waitpid(FHandles->pid, &raw, 0) < 0 && errno == EINTR) {
    }
    // Exit status 20 stays 20; a process killed by SIGKILL (9) gives 128 + 9 = 137.
    FHandles->status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? kExitOnSignal + WTERMSIG(raw) : -1;
    return *FHandles->status;
}

}  // namespace ardel::cli::bench
