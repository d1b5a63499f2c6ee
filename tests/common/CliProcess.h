// ardel33-cli as a child process with its stdout and stderr captured through pipes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ardel::cli::test {

class CliProcess {
public:
    // Starts `program` with `args`; `env` entries replace or add to the test's environment.
    // stderrOnTerminal: stderr is a pseudo-terminal instead of a pipe.
    // stdoutHeld: stdout is a pipe of one page that is not read until wait(), so that the
    // program blocks in its output once the page is full, like a paused pager.
    // stdinFd: the child's stdin, when not -1 (the caller keeps and closes its own descriptor).
    CliProcess(const std::string& program, const std::vector<std::string>& args,
               const std::map<std::string, std::string>& env, bool stderrOnTerminal = false, bool stdoutHeld = false,
               int stdinFd = -1);
    ~CliProcess();  // kills a child that is still running
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    // Exit status, or nullopt (child killed) when it did not end within `limit`; -signal when killed by one.
    std::optional<int> wait(std::chrono::milliseconds limit);
    // True once stdout contains `text`; false when `limit` passed or stdout closed first.
    bool waitForStdout(const std::string& text, std::chrono::milliseconds limit);
    void signal(int sig);
    // With stdoutHeld: true once the program's main thread sleeps in a write to the full pipe.
    bool waitUntilStdoutBlocks(std::chrono::milliseconds limit);

    std::string out() const;
    std::string err() const;

private:
    struct Capture {
        int fd = -1;
        std::string text;
        bool closed = false;
        bool held = false;
        std::thread reader;
    };
    void startReader(Capture& c);
    void releaseStdout();
    void joinReaders();

    pid_t FPid = -1;
    std::optional<int> FStatus;
    mutable std::mutex FMutex;
    std::condition_variable FChanged;
    Capture FOut, FErr;
};

// The texts of the log lines on stdout; a line not stamped "hh-nn-ss -> " fails the test.
std::vector<std::string> logTexts(const std::string& out);

}  // namespace ardel::cli::test
