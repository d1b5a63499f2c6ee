// An update of the bench as a process of ardel33-cli of its own, so that one logger's crash, hang
// or pulled cable never touches the others: its standard output and error come back through one
// pipe, and its standard input is the bench's channel to it ("cancel"), since it runs in a process
// group of its own where the terminal's Ctrl+C does not reach it (on Windows a new process group
// gets no Ctrl+C at all).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/servicebench/PortAttendant.h"

namespace ardel::cli::bench {

class RunProcess : public RunningUpdate {
public:
    // Throws std::runtime_error when the process cannot be started.
    RunProcess(const std::string& program, const std::vector<std::string>& arguments);
    ~RunProcess() override;  // waits for the process when wait() was not called
    RunProcess(const RunProcess&) = delete;
    RunProcess& operator=(const RunProcess&) = delete;

    bool readLine(std::string& line) override;
    void cancel() override;
    int wait() override;

private:
    // Some of what the process printed, at most `size` bytes; 0 once its output has closed.
    size_t readOutput(char* buffer, size_t size);

    struct Handles;
    std::unique_ptr<Handles> FHandles;
    std::string FPending;  // read, not yet a whole line
    bool FEnded = false;   // the output has closed
};

}  // namespace ardel::cli::bench
