// A real pseudo-terminal for the serial tests: the test drives the master, the code under
// test opens the slave by its path.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace ardel::test {

class PtyPair {
public:
    PtyPair();  // raw master; fails the current test on error
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& slavePath() const { return slave_; }
    int master() const { return master_; }

    void send(const std::vector<uint8_t>& bytes) const;
    // Reads from the master until `count` bytes arrived or `limit` passed.
    std::vector<uint8_t> receive(size_t count, std::chrono::milliseconds limit) const;
    void hangUp();  // closes the master, as when the cable is pulled

private:
    int master_ = -1;
    std::string slave_;
};

// Open descriptors of this process, from /proc/self/fd.
int openFdCount();

using Millis = std::chrono::milliseconds;
inline auto elapsedSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - start);
}

}  // namespace ardel::test
