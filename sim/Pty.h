// A pseudo-terminal pair, both ends raw. The simulator holds a slave descriptor of its
// own so that the master does not see a hang-up whenever the updater closes the port.
#pragma once

#include <string>

namespace ardel::sim {

class Pty {
public:
    Pty();  // throws std::system_error
    ~Pty() { close(); }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    int master() const { return master_; }
    const std::string& slavePath() const { return slavePath_; }
    bool isOpen() const { return master_ >= 0; }
    void close();  // both ends; the updater sees a hang-up

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
};

}  // namespace ardel::sim
