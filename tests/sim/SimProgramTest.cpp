// The ardel33-sim program as a user starts it.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "SlavePort.h"
#include "link/CommandFrame.h"

namespace ardel::sim::test {
namespace {

// The program with its stdout on a pipe.
class SimProcess {
public:
    explicit SimProcess(std::vector<std::string> args) {
        int out[2];
        // Both ends close at exec, while the copy that dup2 puts on stdout stays open. The program
        // thus holds the pipe through its stdout alone.
        if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, STDERR_FILENO);
            std::vector<char*> argv{const_cast<char*>(ARDEL_SIM_PROGRAM)};
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(ARDEL_SIM_PROGRAM, argv.data());
            // _exit skips the exit handlers and buffered output copied from the test process. The
            // 127 differs from the 0 and 2 the tests expect, so a program that could not be
            // started is noticed.
            _exit(127);
        }
        // With the parent's write end gone, firstLine() sees the end of the pipe when the program
        // exits, without waiting for its time limit.
        close(out[1]);
        out_ = out[0];
    }
    ~SimProcess() {
        // A status of 0 or more means the child was already waited for, and its pid may belong to
        // another process by now. Otherwise, as after a failed ASSERT, the child is killed and
        // reaped here.
        if (pid_ > 0 && status_ < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
    }
    // Stops at the newline, at the end of the pipe or after 5 s without a byte, so the result may
    // be empty or partial.
    std::string firstLine() {
        std::string line;
        char c;
        pollfd p{out_, POLLIN, 0};
        while (poll(&p, 1, 5000) > 0 && read(out_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    int stop(int signal) {
        kill(pid_, signal);
        return wait();
    }
    int wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        // A death by signal maps to 128 plus its number, e.g. 143 for SIGTERM. A stop() that gives
        // 0 thus shows that the program handled the signal and exited normally.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return status_;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int status_ = -1;
};

std::string linkTarget(const std::string& path) {
    char buf[256];
    ssize_t n = readlink(path.c_str(), buf, sizeof buf);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

TEST(SimProgram, ServesThePrintedPortUntilTerminatedAndRemovesItsLink) {
    const std::string link = "/tmp/ardel-sim-link-" + std::to_string(getpid());
    for (int signal : {SIGTERM, SIGINT}) {
        SimProcess sim({"--generation", "2", "--start-in-bootloader", "--link", link});
        const std::string path = sim.firstLine();
        // rfind from position 0 matches at the start only, so this is a prefix test.
        ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
        EXPECT_EQ(linkTarget(link), path);
        {
            SlavePort port(link);
            std::string answer = port.exchange(makeFrame(command::kIdentify));
            ASSERT_EQ(answer.size(), 8u);
            EXPECT_EQ(makeWord(answer[2], answer[3]), kBootloaderGen2);
        }
        EXPECT_EQ(sim.stop(signal), 0);
        EXPECT_EQ(access(link.c_str(), F_OK), -1) << "signal " << signal;
    }
}

// One line per packet: milliseconds since the start, on the latency timer's beat, and size.
TEST(SimProgram, WritesThePacketsOfItsAdapterToTheLog) {
    const std::string log = "/tmp/ardel-sim-packets-" + std::to_string(getpid());
    {
        SimProcess sim({"--adapter-latency", "16", "--packet-log", log});
        SlavePort port(sim.firstLine());
        EXPECT_EQ(port.exchange(makeFrame(command::kIdentify)).size(), 8u);
        EXPECT_EQ(sim.stop(SIGTERM), 0);
    }
    std::ifstream in(log);
    double ms = 0;
    size_t size = 0, bytes = 0;
    while (in >> ms >> size) {
        // The added 1 keeps times just below a beat from wrapping: 31.999 alone would leave
        // 15.999, but 32.999 leaves 0.999, within the tolerance of 1.
        EXPECT_NEAR(std::fmod(ms + 1, 16.0), 1.0, 0.002) << ms;
        bytes += size;
    }
    // The loop also ends on text that is no number, but then without reaching the end of the file.
    EXPECT_TRUE(in.eof()) << "not a time and a size on every line";
    // The request has 8 bytes too, so a sum of 8 means that just the answer is logged, in however
    // many packets.
    EXPECT_EQ(bytes, 8u);
    std::remove(log.c_str());
}

TEST(SimProgram, BadUsageExitsWithTwo) {
    SimProcess sim({"--generation", "9"});
    EXPECT_EQ(sim.wait(), 2);
}

// After a wrong option the problem and where to look, not the whole usage.
TEST(SimProgram, BadUsageGivesAOneLineHint) {
    // The shell joins stderr to the pipe, so the exact comparison below covers both streams and
    // would fail on extra usage text.
    FILE* program = popen(ARDEL_SIM_PROGRAM " --bogus 2>&1", "r");
    ASSERT_NE(program, nullptr);
    std::string output;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, program)) output.append(buffer, n);
    const int status = pclose(program);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
    EXPECT_EQ(output, "ardel33-sim: unknown option --bogus\nTry 'ardel33-sim --help'.\n");
}

}  // namespace
}  // namespace ardel::sim::test
