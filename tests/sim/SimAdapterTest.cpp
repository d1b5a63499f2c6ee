// The simulated USB adapter seen from the updater's end of the line: the packets it logs are
// what arrives, no byte sooner than its packet leaves, whole packets at a time.
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "SimFixture.h"
#include "sim/AdapterPackets.h"
#include "tests/common/CaseName.h"

namespace ardel::sim::test {
namespace {

using Clock = std::chrono::steady_clock;
// A byte must arrive after its packet left and, on a loaded machine, at most this much later.
constexpr auto kArrivalSlack = 200ms;

struct AdapterCase {
    const char* name;
    bool paced;
    int latencyMs;
};

void PrintTo(const AdapterCase& c, std::ostream* os) { *os << c.name; }

class SimAdapter : public SimTest, public ::testing::WithParamInterface<AdapterCase> {
protected:
    void SetUp() override {
        SimOptions o;
        o.startInBootloader = true;
        o.paced = GetParam().paced;
        o.adapterLatencyMs = GetParam().latencyMs;
        start(o);
        ASSERT_EQ(request(request::kStartGen23, 0, 1).size(), static_cast<size_t>(recordLineLength(1)));
    }

    // Sends a data line; its echo as the updater's end reads it.
    std::vector<SlavePort::Piece> echoPieces(const std::string& line) {
        port->send(line);
        return port->readPieces(line.size());
    }

    // The adapter's packets that carried the last `bytes` bytes.
    std::vector<PacketRecord> lastPackets(size_t bytes) const {
        std::vector<PacketRecord> all = sim->packets();
        size_t sum = 0;
        auto first = all.end();
        while (first != all.begin() && sum < bytes) sum += (--first)->size;
        EXPECT_EQ(sum, bytes) << "the packets do not end on the echo's first byte";
        return {first, all.end()};
    }
};

TEST_P(SimAdapter, TheEchoArrivesInTheLoggedPackets) {
    const std::string line = dataLine(0x0200);
    const std::vector<SlavePort::Piece> pieces = echoPieces(line);
    const std::vector<PacketRecord> packets = lastPackets(line.size());
    std::string echo;
    for (const SlavePort::Piece& piece : pieces) echo += piece.bytes;
    ASSERT_EQ(echo, line);

    // Each piece the updater read ends where a packet ends, and came after that packet left.
    size_t read = 0, carried = 0;
    auto packet = packets.begin();
    for (const SlavePort::Piece& piece : pieces) {
        read += piece.bytes.size();
        while (packet != packets.end() && carried < read) carried += (packet++)->size;
        ASSERT_EQ(carried, read) << "a piece ends inside a packet";
        const PacketRecord& last = *(packet - 1);
        EXPECT_GE(piece.at, last.at);
        EXPECT_LT(piece.at - last.at, kArrivalSlack);
    }
    for (const PacketRecord& p : packets) EXPECT_LE(p.size, AdapterPackets::kPacketData);
}

INSTANTIATE_TEST_SUITE_P(Cases, SimAdapter,
                         ::testing::Values(AdapterCase{"paced at 16 ms", true, 16},
                                           AdapterCase{"paced at 1 ms", true, 1},
                                           AdapterCase{"unpaced at 16 ms", false, 16}),
                         [](const auto& info) { return ardel::test::caseName(info.param.name); });

class AdapterBeat : public SimTest {
protected:
    // Programs one data line through a 16 ms adapter; the last `count` packets logged, which
    // carried its echo.
    std::vector<PacketRecord> echoPackets(bool paced, size_t count) {
        SimOptions o;
        o.startInBootloader = true;
        o.paced = paced;
        o.adapterLatencyMs = 16;
        start(o);
        line = dataLine(0x0200);
        request(request::kStartGen23, 0, 1);
        EXPECT_EQ(program(line), line);
        const std::vector<PacketRecord> all = sim->packets();
        if (all.size() < count) {
            ADD_FAILURE() << all.size() << " packets logged";
            return {};
        }
        return {all.end() - static_cast<std::ptrdiff_t>(count), all.end()};
    }

    std::string line;
};

// At 9600 baud a 16 ms timer beats before 62 characters are in: a packet every 16 ms with the
// characters of the last 16 ms, 15 or 16 of them, and the last one the rest.
TEST_F(AdapterBeat, AnAnswerTrickledInComesOnTheTimersBeat) {
    const std::vector<PacketRecord> echo = echoPackets(true, 9);
    ASSERT_EQ(echo.size(), 9u);
    size_t bytes = 0;
    for (size_t i = 0; i < echo.size(); ++i) {
        bytes += echo[i].size;
        if (i == 0) continue;
        EXPECT_EQ(echo[i].at - echo[i - 1].at, 16ms) << "packet " << i;
        if (i + 1 < echo.size()) {
            EXPECT_TRUE(echo[i].size == 15 || echo[i].size == 16) << echo[i].size;
        }
    }
    EXPECT_LE(bytes, line.size());
    EXPECT_GT(bytes + 16, line.size());
}

// Unpaced, a whole answer is in the adapter at once: two full packets go at once, the rest
// on the next beat, counted from them.
TEST_F(AdapterBeat, AnAnswerInAtOnceGoesInFullPacketsAndARest) {
    const std::vector<PacketRecord> echo = echoPackets(false, 3);
    ASSERT_EQ(echo.size(), 3u);
    EXPECT_EQ(echo[0].size, 62u);
    EXPECT_EQ(echo[1].size, 62u);
    EXPECT_EQ(echo[2].size, 15u);
    EXPECT_EQ(echo[1].at, echo[0].at);
    EXPECT_EQ(echo[2].at - echo[1].at, 16ms);
}

}  // namespace
}  // namespace ardel::sim::test
