// Cutting the byte stream into items, with time given by the test.
#include <gtest/gtest.h>

#include "link/uFlash.h"
#include "sim/ItemFramer.h"

namespace ardel::sim {
namespace {

using namespace std::chrono_literals;
using Items = std::vector<std::string>;

const TimePoint t0 = TimePoint() + 1h;
// The explicit length keeps the zero bytes; without it the string would end after the first byte.
const std::string kIdentify("\x81\0\0\0\0\0\0\xAA", 8);
const std::string kRequest = requestLine(request::kDeviceInfo, 0);

TEST(ItemFramer, ItemsSplitAcrossAndSharingReads) {
    ItemFramer f(false);
    f.feed(kIdentify.substr(0, 3), t0);
    EXPECT_EQ(f.take(t0), Items{});
    // This read ends one item and begins the next: only the finished one comes out, and the five
    // characters wait for the rest.
    f.feed(kIdentify.substr(3) + kRequest.substr(0, 5), t0 + 1ms);
    EXPECT_EQ(f.take(t0 + 1ms), Items{kIdentify});
    f.feed(kRequest.substr(5) + kIdentify, t0 + 2ms);
    EXPECT_EQ(f.take(t0 + 2ms), (Items{kRequest, kIdentify}));
    EXPECT_FALSE(f.nextDeadline());
}

TEST(ItemFramer, LineLengthComesFromItsCount) {
    // Count 0x40 is 64 data bytes at two characters each, plus 11 for colon, count, address, type
    // and checksum: 139.
    const std::string data(139, 'x');
    ItemFramer f(false);
    std::string line = ":40" + data.substr(3) + kIdentify;  // 139 characters, whatever they are
    f.feed(line, t0);
    EXPECT_EQ(f.take(t0), (Items{line.substr(0, 139), kIdentify}));
}

TEST(ItemFramer, SilenceInsideAnItemDropsIt) {
    // One byte short, one character short, a colon whose count has not come, and a count that is
    // not hexadecimal.
    const std::string partials[] = {kIdentify.substr(0, 7), kRequest.substr(0, 12), ":", ":G0"};
    for (const std::string& partial : partials) {
        ItemFramer f(false);
        f.feed(partial, t0);
        ASSERT_EQ(f.nextDeadline(), t0 + kResyncGap) << partial;
        EXPECT_EQ(f.take(t0 + kResyncGap - 1ms), Items{}) << partial;
        // The deadline itself already drops the partial item, though nothing is returned; the next
        // feed then starts clean.
        EXPECT_EQ(f.take(t0 + kResyncGap), Items{}) << partial;
        f.feed(kIdentify, t0 + 60ms);
        EXPECT_EQ(f.take(t0 + 60ms), Items{kIdentify}) << partial;
    }
}

TEST(ItemFramer, GapCountsFromTheLastByte) {
    ItemFramer f(false);
    f.feed(kIdentify.substr(0, 2), t0);
    // The last bytes come 85 ms after the first but only 45 ms after these, so the item survives.
    f.feed(kIdentify.substr(2, 2), t0 + 40ms);
    EXPECT_EQ(f.take(t0 + 80ms), Items{});
    f.feed(kIdentify.substr(4), t0 + 85ms);
    EXPECT_EQ(f.take(t0 + 85ms), Items{kIdentify});
}

TEST(ItemFramer, PacedItemCompletesAfterItsCharacterTimes) {
    ItemFramer f(true);
    f.feed(kRequest, t0);  // all 13 characters at once, as a pty delivers them
    const TimePoint done = t0 + 13 * kCharTime;
    EXPECT_EQ(f.nextDeadline(), done);
    // A microsecond early the item is still held back: it comes out whole, not character by
    // character.
    EXPECT_EQ(f.take(done - 1us), Items{});
    EXPECT_EQ(f.take(done), Items{kRequest});
}

TEST(ItemFramer, PacedItemsQueueBehindEachOther) {
    ItemFramer f(true);
    f.feed(kIdentify + kIdentify, t0);
    EXPECT_EQ(f.take(t0 + 8 * kCharTime), Items{kIdentify});
    EXPECT_EQ(f.nextDeadline(), t0 + 16 * kCharTime);
    f.take(t0 + 16 * kCharTime);
    // Fed at 20 character times, after the line fell free at 16, so its 8 characters end at 28,
    // not 24.
    f.feed(kIdentify, t0 + 10 * kCharTime + 10 * kCharTime);  // arrives after the line was free again
    EXPECT_EQ(f.nextDeadline(), t0 + 28 * kCharTime);
}

}  // namespace
}  // namespace ardel::sim
