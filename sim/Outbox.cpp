#include "sim/Outbox.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace ardel::sim {

void Outbox::push(std::string bytes, TimePoint earliest, bool hangUpAfter) {
    Chunk c{std::move(bytes), 0, std::max(earliest, lastEnd_), hangUpAfter};
    lastEnd_ = endOf(c);
    chunks_.push_back(std::move(c));
}

TimePoint Outbox::endOf(const Chunk& c) const {
    return paced_ ? c.start + static_cast<long>(c.bytes.size()) * kCharTime : c.start;
}

// A character has arrived only once its whole frame has crossed the line.
TimePoint Outbox::arrival(const Chunk& c, size_t i) const {
    return paced_ ? c.start + static_cast<long>(i + 1) * kCharTime : c.start;
}

// The characters the adapter's next packet can take, up to a packet's worth; none past a cut.
std::vector<TimePoint> Outbox::waitingArrivals() const {
    std::vector<TimePoint> arrivals;
    for (const Chunk& c : chunks_) {
        for (size_t i = c.sent; i < c.bytes.size() && arrivals.size() < AdapterPackets::kPacketData; ++i)
            arrivals.push_back(arrival(c, i));
        if (c.hangUpAfter || arrivals.size() == AdapterPackets::kPacketData) break;
    }
    return arrivals;
}

std::optional<Outbox::Piece> Outbox::nextPiece() const {
    if (chunks_.empty()) return std::nullopt;
    const Chunk& c = chunks_.front();
    if (c.done()) return Piece{c.start, 0};
    if (adapter_) {
        const AdapterPackets::Packet p = adapter_->next(waitingArrivals());
        return Piece{p.at, p.size};
    }
    if (paced_) return Piece{arrival(c, c.sent), 1};  // each character on its own
    return Piece{c.start, c.bytes.size() - c.sent};
}

bool Outbox::dropDone() {
    while (!chunks_.empty() && chunks_.front().done()) {
        const bool hangUp = chunks_.front().hangUpAfter;
        chunks_.pop_front();
        if (hangUp) return true;
    }
    return false;
}

Outbox::Result Outbox::writeDue(int fd, TimePoint now) {
    blocked_ = false;
    while (true) {
        if (pieceLeft_ == 0) {
            if (dropDone()) return Result::HangUp;
            const std::optional<Piece> piece = nextPiece();
            if (!piece || piece->at > now) return Result::Ok;
            pieceLeft_ = piece->size;
            if (adapter_) {
                adapter_->sent(piece->at);
                if (packetSeen_) packetSeen_(piece->at, piece->size);
            }
        }
        const Result r = writePiece(fd);
        if (r != Result::Ok || blocked_) return r;
    }
}

// The rest of the piece under way, which may span answers; the line is cut after an answer
// that asks for it, whatever follows in the piece.
Outbox::Result Outbox::writePiece(int fd) {
    while (pieceLeft_ > 0) {
        Chunk& c = chunks_.front();
        const TimePoint writing = Clock::now();  // the reader cannot have the bytes sooner
        const ssize_t written = ::write(fd, c.bytes.data() + c.sent, std::min(pieceLeft_, c.bytes.size() - c.sent));
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno == EAGAIN) {
            blocked_ = true;
            return Result::Ok;
        }
        if (written < 0) return Result::Failed;
        c.sent += static_cast<size_t>(written);
        pieceLeft_ -= static_cast<size_t>(written);
        if (!c.done()) continue;
        if (answerOut_ && !c.bytes.empty()) answerOut_(arrival(c, c.bytes.size() - 1), writing, c.bytes.size());
        const bool hangUp = c.hangUpAfter;
        chunks_.pop_front();
        if (hangUp) {
            pieceLeft_ = 0;
            return Result::HangUp;
        }
    }
    return Result::Ok;
}

std::optional<TimePoint> Outbox::nextDeadline() const {
    if (blocked_) return std::nullopt;
    const std::optional<Piece> piece = nextPiece();
    if (!piece) return std::nullopt;
    return piece->at;
}

void Outbox::clear() {
    chunks_.clear();
    blocked_ = false;
    pieceLeft_ = 0;
}

}  // namespace ardel::sim
