// The updater's end of the simulator's pty, driven with plain POSIX calls.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "link/CommandFrame.h"

namespace ardel::sim::test {

using namespace std::chrono_literals;

// Only to catch a hang: an answer normally comes within a few milliseconds.
constexpr auto kAnswerWait = 3000ms;
// How long "no answer" is watched for.
constexpr auto kSilenceWindow = 150ms;

class SlavePort {
public:
    explicit SlavePort(const std::string& path);
    ~SlavePort();
    SlavePort(const SlavePort&) = delete;
    SlavePort& operator=(const SlavePort&) = delete;

    void send(std::string_view bytes);
    void send(const CommandFrame& frame);
    // Up to n bytes, or what arrived by the deadline.
    std::string read(size_t n, std::chrono::milliseconds timeout = kAnswerWait);
    // The same, as each read() returned it and when.
    struct Piece {
        std::chrono::steady_clock::time_point at;
        std::string bytes;
    };
    std::vector<Piece> readPieces(size_t n, std::chrono::milliseconds timeout = kAnswerWait);
    // Everything that arrives within the window.
    std::string readFor(std::chrono::milliseconds window = kSilenceWindow);
    // Sends and reads an answer of n bytes.
    std::string exchange(std::string_view bytes, size_t n);
    std::string exchange(const CommandFrame& frame) { return exchange(asText(frame), kFrameSize); }
    // True when the line hangs up (read gives 0 or EIO) before the timeout.
    bool waitForHangUp(std::chrono::milliseconds timeout = kAnswerWait);

    static std::string asText(const CommandFrame& frame) { return std::string(frame.begin(), frame.end()); }

private:
    int fd_ = -1;
};

}  // namespace ardel::sim::test
