// Answers waiting to go out on the master, each at its time; paced answers byte by byte
// on an absolute schedule so that no drift builds up. Behind a simulated USB–serial adapter
// the bytes reach the master in the adapter's packets instead, as the host would receive them.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/AdapterPackets.h"
#include "sim/SimClock.h"

namespace ardel::sim {

class Outbox {
public:
    explicit Outbox(bool paced, std::optional<AdapterPackets> adapter = std::nullopt)
        : paced_(paced), adapter_(adapter) {}

    // Called for every packet of the adapter as it leaves.
    void onPacket(std::function<void(TimePoint at, size_t size)> seen) { packetSeen_ = std::move(seen); }
    // Called when an answer's last byte has reached the master: when it was due, and when its
    // write began (the benchmark measures the host's reaction from there).
    void onAnswerOut(std::function<void(TimePoint due, TimePoint written, size_t size)> seen) {
        answerOut_ = std::move(seen);
    }

    // hangUpAfter: the line is to be cut once these bytes are out (bytes may be empty).
    void push(std::string bytes, TimePoint earliest, bool hangUpAfter);

    enum class Result { Ok, HangUp, Failed };
    Result writeDue(int fd, TimePoint now);

    std::optional<TimePoint> nextDeadline() const;  // none while empty or blocked
    bool blocked() const { return blocked_; }       // the master is full: wait for POLLOUT
    void clear();

private:
    struct Chunk {
        std::string bytes;
        size_t sent = 0;
        TimePoint start;
        bool hangUpAfter = false;
        bool done() const { return sent == bytes.size(); }
    };
    // Bytes at the front that reach the master together: a character, an answer or a packet.
    struct Piece {
        TimePoint at;
        size_t size = 0;
    };
    std::optional<Piece> nextPiece() const;
    std::vector<TimePoint> waitingArrivals() const;
    TimePoint arrival(const Chunk& c, size_t i) const;  // when character i has crossed the line
    TimePoint endOf(const Chunk& c) const;
    bool dropDone();  // true when a dropped chunk cuts the line
    Result writePiece(int fd);

    bool paced_;
    std::optional<AdapterPackets> adapter_;
    std::function<void(TimePoint, size_t)> packetSeen_;
    std::function<void(TimePoint, TimePoint, size_t)> answerOut_;
    bool blocked_ = false;
    std::deque<Chunk> chunks_;
    TimePoint lastEnd_{};
    size_t pieceLeft_ = 0;  // bytes of the piece under way that the master has not taken yet
};

}  // namespace ardel::sim
