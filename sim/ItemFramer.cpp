/*
 * Collects received bytes in one buffer and cuts items off its front once they are whole and, when
 * paced, have had time to cross the line. feed() sets the start time of an item that finds the
 * buffer empty; takeTimed() sets it for whatever is left behind an item it cuts. nextDeadline()
 * tells when the next cut or drop is due, and takeTimed() loops on that same answer.
 */
#include "sim/ItemFramer.h"

#include <algorithm>

#include "link/CommandFrame.h"
#include "link/uFlash.h"

namespace ardel::sim {

namespace {
constexpr size_t kCountDigitsEnd = 3;  // ':' and the two count digits
constexpr size_t kUnknownLength = 0;
}  // namespace

void ItemFramer::feed(std::string_view bytes, TimePoint now) {
    if (bytes.empty()) return;
    // Paced, an item cannot start before the one ahead has crossed: bytes read at 5 ms behind an
    // item complete at 8 ms start at 8 ms.
    if (buf_.empty()) itemStart_ = paced_ ? std::max(now, lastCompletion_) : now;
    buf_.append(bytes);
    lastByte_ = now;
}

size_t ItemFramer::expectedLength() const {
    if (buf_[0] != ':') return kFrameSize;
    if (buf_.size() < kCountDigitsEnd) return kUnknownLength;
    uint8_t high, low;
    // With a bad count digit the item can never become complete, and the silent gap clears it.
    if (!hexDigitValue(buf_[1], high) || !hexDigitValue(buf_[2], low)) return kUnknownLength;
    return static_cast<size_t>(recordLineLength(high << 4 | low));
}

bool ItemFramer::frontComplete() const {
    size_t n = expectedLength();
    return n != kUnknownLength && buf_.size() >= n;
}

// At 9600 baud the last of n characters is in only n character times after the first.
TimePoint ItemFramer::completionTime() const {
    if (!paced_) return itemStart_;
    return itemStart_ + static_cast<long>(expectedLength()) * kCharTime;
}

std::optional<TimePoint> ItemFramer::nextDeadline() const {
    if (buf_.empty()) return std::nullopt;
    if (frontComplete()) return completionTime();
    return lastByte_ + kResyncGap;
}

std::vector<std::string> ItemFramer::take(TimePoint now) {
    std::vector<std::string> texts;
    for (Item& item : takeTimed(now)) texts.push_back(std::move(item.text));
    return texts;
}

std::vector<ItemFramer::Item> ItemFramer::takeTimed(TimePoint now) {
    std::vector<Item> items;
    while (!buf_.empty() && *nextDeadline() <= now) {
        if (!frontComplete()) {  // silence in the middle of an item: start afresh
            buf_.clear();
            break;
        }
        size_t n = expectedLength();
        lastCompletion_ = completionTime();
        items.push_back({buf_.substr(0, n), paced_ ? lastCompletion_ : now});
        buf_.erase(0, n);
        // The bytes left over follow without a pause, so two paced frames fed together complete 8
        // and 16 character times after the start.
        itemStart_ = paced_ ? lastCompletion_ : now;
    }
    return items;
}

}  // namespace ardel::sim
