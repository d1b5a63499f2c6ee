// The fake session manager (FakeSessionManager.cpp) as a child process of the test: its
// address for SESSION_MANAGER, the commands the test gives it and what it saw the client say.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace ardel::test {

class FakeSessionManagerProcess {
public:
    // Starts `program` and waits until it listens; throws std::runtime_error when it does not.
    explicit FakeSessionManagerProcess(const std::string& program);
    ~FakeSessionManagerProcess();  // closes its stdin, which ends it
    FakeSessionManagerProcess(const FakeSessionManagerProcess&) = delete;
    FakeSessionManagerProcess& operator=(const FakeSessionManagerProcess&) = delete;

    const std::string& address() const { return FAddress; }
    // A save-yourself for the end of the session to the registered client.
    void requestShutdown();
    // The lines reported since the last call; does not wait.
    std::vector<std::string> takeReports();

private:
    void send(const std::string& line);
    bool readSome(int timeoutMs);

    pid_t FPid = -1;
    int FChannel = -1;     // the manager's stdin and stdout
    std::string FPending;  // reported text not yet taken, an unfinished line included
    std::string FAddress;
};

}  // namespace ardel::test
