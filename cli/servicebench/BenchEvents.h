// What the service bench's threads tell its main thread: the port watch, each port's attendant,
// and the stop signals. One queue carries them, in the order they happened.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/LoggerProbe.h"
#include "link/AdapterIdentity.h"

namespace ardel::cli::bench {

struct Plugged {
    std::string port;
    std::optional<AdapterIdentity> adapter;
};
struct Unplugged {
    std::string port;
};
// The fresh port is open: it waits for a logger.
struct PortOpened {
    std::string port;
};
// The port would not open within the bench's patience; why, and what to do.
struct PortNotOpened {
    std::string port;
    std::string reason;
    std::string advice;
};
// A logger answered on a port that was waiting for one: it runs as soon as a place is free.
struct LoggerFound {
    std::string port;
    ProbeAnswer answer;
};
// The logger whose run ended stopped answering: the port waits for the next one.
struct LoggerLeft {
    std::string port;
};
// The first answer after a run: what the logger runs now.
struct LoggerAfterRun {
    std::string port;
    ProbeAnswer answer;
};
struct RunStarted {
    std::string port;
};
// One line the run printed: an event of its JSON output, or a line of text (null `event`).
struct RunOutput {
    std::string port;
    std::string line;
    nlohmann::ordered_json event;
};
struct RunEnded {
    std::string port;
    int exitStatus = 0;
};
// The port's attendant has stopped: the port is no longer looked after.
struct AttendantEnded {
    std::string port;
};
// Something the user should know about a port, in words (brltty taking it).
struct Notice {
    std::string port;
    std::string text;
};
// Ctrl+C or a termination signal.
struct StopAsked {};

using BenchEvent = std::variant<Plugged, Unplugged, PortOpened, PortNotOpened, LoggerFound, LoggerLeft, LoggerAfterRun, RunStarted,
                                RunOutput, RunEnded, AttendantEnded, Notice, StopAsked>;

class BenchQueue {
public:
    void push(BenchEvent e);
    // The next event, waiting until `until` at most (forever without it).
    std::optional<BenchEvent> take(std::optional<std::chrono::steady_clock::time_point> until);

private:
    std::mutex FMutex;
    std::condition_variable FPushed;
    std::deque<BenchEvent> FEvents;
};

}  // namespace ardel::cli::bench
