// What the simulated logger answers, driven through its pty.
#include <filesystem>

#include "SimFixture.h"

namespace ardel::sim::test {
namespace {

TEST_F(SimTest, IdentifyInApplicationGivesClassAndVersion) {
    start();
    const std::string expected("\x00\x00\x66\x15\x03\x50\x00", 7);
    std::string answer = identify();
    ASSERT_TRUE(frameCrcValid(answer));
    EXPECT_EQ(answer.substr(0, 7), expected);
    EXPECT_FALSE(sim->inBootloader());
}

struct GenerationCase {
    int generation;
    uint16_t bootloaderClass;
};

class BootloaderIdentity : public SimTest, public ::testing::WithParamInterface<GenerationCase> {};

TEST_P(BootloaderIdentity, ReportsGenerationClassAndBootloaderVersion) {
    SimOptions o;
    o.bootloaderGeneration = GetParam().generation;
    // Two different bytes, so that a swapped order in the answer would show.
    o.bootloaderVersion = 0x0102;
    start(o);
    enterBootloader();
    std::string answer = identify();
    ASSERT_TRUE(frameCrcValid(answer));
    EXPECT_EQ(answerWord(answer, 2), GetParam().bootloaderClass);
    EXPECT_EQ(answerWord(answer, 4), 0x0102);
    EXPECT_TRUE(sim->inBootloader());
}

INSTANTIATE_TEST_SUITE_P(Generations, BootloaderIdentity,
                         ::testing::Values(GenerationCase{1, 0xC800}, GenerationCase{2, 0xC801},
                                           GenerationCase{3, 0xC802}));

TEST_F(SimTest, EnterBootloaderNeedsTheGuardBlock) {
    start();
    for (size_t i = 0; i < kEnterBootloaderGuard.size(); ++i) {
        auto guard = kEnterBootloaderGuard;
        // One bit is flipped in one guard byte at a time. makeFrame runs on the changed guard, so
        // the frame's CRC fits and the guard alone can be the reason for refusal.
        guard[i] ^= 0x10;
        port->send(makeFrame(command::kEnterBootloader, guard));
        EXPECT_EQ(identifyClass(), kServedClass) << "guard byte " << i << " changed";
    }
    // The right guard still works after the refused attempts, so these leave no lock behind.
    enterBootloader();
    EXPECT_EQ(identifyClass(), kBootloaderGen3);
}

TEST_F(SimTest, FramesWithoutAnswer) {
    start();
    CommandFrame badCrc = makeFrame(command::kIdentify);
    badCrc[7] ^= 0x01;
    // Three reasons for silence: a wake-up, a CRC with one bit flipped, and a command code the
    // logger does not answer.
    const CommandFrame unanswered[] = {makeFrame(command::kWakeUp), badCrc, makeFrame(0x05)};
    for (size_t i = 0; i < std::size(unanswered); ++i) {
        port->send(unanswered[i]);
        EXPECT_EQ(port->readFor(), "") << "frame " << i;
    }
    EXPECT_EQ(identifyClass(), kServedClass);  // and nothing stale in front of this answer
}

TEST_F(SimTest, RecordLinesAreIgnoredByTheApplication) {
    start();
    port->send(requestLine(request::kDeviceInfo, 0));
    EXPECT_EQ(port->readFor(), "");
}

struct DeviceInfoCase {
    int generation;
    std::string answer;  // empty: none
};

class DeviceInfo : public SimTest, public ::testing::WithParamInterface<DeviceInfoCase> {};

TEST_P(DeviceInfo, AnswersPlatformPrintInfoBigEndian) {
    SimOptions o;
    o.bootloaderGeneration = GetParam().generation;
    o.startInBootloader = true;
    o.info = 7;
    start(o);
    // An expected silence is watched for 150 ms; request() would wait out its full 3 s for
    // characters that do not come.
    if (GetParam().answer.empty()) {
        port->send(requestLine(request::kDeviceInfo, 0));
        EXPECT_EQ(port->readFor(), "");
    } else {
        EXPECT_EQ(request(request::kDeviceInfo, 0, 6), GetParam().answer);
    }
}

// The checksum brings the sum of the bytes to 0 modulo 256: 06 + 0F + 13 + 07 is 2F, and 100 - 2F
// gives D1. With info at 0, as in other tests, it is D8.
INSTANTIATE_TEST_SUITE_P(Generations, DeviceInfo,
                         ::testing::Values(DeviceInfoCase{3, ":06000000000F00130007D1"},
                                           DeviceInfoCase{2, ":06000000000F00130007D1"}, DeviceInfoCase{1, ""}));

struct UpdateInfoCase {
    int generation;
    std::string request;
    bool holdsClass;
};

class UpdateInfo : public SimTest, public ::testing::WithParamInterface<UpdateInfoCase> {};

TEST_P(UpdateInfo, BlockHoldsUpdateClassLowByteFirstOnlyAtItsLocation) {
    SimOptions o;
    o.bootloaderGeneration = GetParam().generation;
    o.startInBootloader = true;
    start(o);
    // A record of 64 data bytes is 139 characters long: the colon and two digits for each of 69
    // bytes.
    std::string answer = port->exchange(GetParam().request, static_cast<size_t>(recordLineLength(64)));
    RecordBuffer req, rec;
    ASSERT_TRUE(parseLine(GetParam().request, req));
    ASSERT_TRUE(parseLine(answer, rec)) << answer;
    EXPECT_EQ(rec.count, 64);
    EXPECT_EQ(rec.type, record::kData);
    EXPECT_EQ(rec.address(), req.address());
    // Class 0x6615 is stored as 15, 66, the reverse of its order in an identify answer. Elsewhere
    // the block reads as erased flash, FF throughout.
    EXPECT_EQ(rec.data[0], GetParam().holdsClass ? 0x15 : 0xFF);
    EXPECT_EQ(rec.data[1], GetParam().holdsClass ? 0x66 : 0xFF);
    for (int i = 2; i < 64; ++i) EXPECT_EQ(rec.data[i], 0xFF) << i;
}

// Generation 3 keeps the class at address 0x0060 and generation 2 at 0x1800. Each is also asked at
// the other's address, which must give an erased block and not an error or silence.
INSTANTIATE_TEST_SUITE_P(Locations, UpdateInfo,
                         ::testing::Values(UpdateInfoCase{3, ":01006005306A", true},
                                           UpdateInfoCase{2, ":0118000530B2", true},
                                           UpdateInfoCase{3, ":0118000530B2", false},
                                           UpdateInfoCase{2, ":01006005306A", false},
                                           UpdateInfoCase{3, requestLine(request::kUpdateInfo, 0), false}));

TEST_F(SimTest, PlatformWithoutUpdateInformationGivesAnErasedBlock) {
    SimOptions o;
    o.platform = 18;  // has no update-information address
    o.startInBootloader = true;
    start(o);
    RecordBuffer rec;
    ASSERT_TRUE(parseLine(request(request::kUpdateInfo, 0, 64), rec));
    EXPECT_EQ(rec.data[0], 0xFF);
    EXPECT_EQ(rec.data[1], 0xFF);
}

struct StartCase {
    int generation;
    uint8_t code;
    bool answered;
};

class StartRequest : public SimTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartRequest, OnlyTheGenerationsOwnCodeIsAnswered) {
    SimOptions o;
    o.bootloaderGeneration = GetParam().generation;
    o.startInBootloader = true;
    start(o);
    port->send(requestLine(GetParam().code, 0));
    // The time limit follows the expectation, 3 s for an answer and 150 ms for silence. An empty
    // string does not parse, so the one check below serves both cases.
    std::string answer =
        port->read(static_cast<size_t>(recordLineLength(1)), GetParam().answered ? kAnswerWait : kSilenceWindow);
    RecordBuffer rec;
    EXPECT_EQ(parseLine(answer, rec), GetParam().answered) << answer;
    if (GetParam().answered) {
        EXPECT_EQ(rec.count, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, StartRequest,
                         ::testing::Values(StartCase{3, request::kStartGen23, true},
                                           StartCase{2, request::kStartGen23, true},
                                           StartCase{1, request::kStartGen1, true},
                                           StartCase{3, request::kStartGen1, false},
                                           StartCase{1, request::kStartGen23, false}));

TEST_F(SimTest, RequestWithWrongChecksumIsIgnored) {
    SimOptions o;
    o.startInBootloader = true;
    start(o);
    // The bytes 01, 05 and 20 add up to 26, so the right checksum is DA; DB is one too high.
    port->send(":0100000520DB");
    EXPECT_EQ(port->readFor(), "");
    // A good request straight after is answered, so the refused line leaves nothing behind that
    // spoils the next.
    EXPECT_EQ(request(request::kDeviceInfo, 0, 6), ":06000000000F00130000D8");
}

TEST_F(SimTest, DataLinesAreEchoedExactlyAndProgrammed) {
    SimOptions o;
    o.startInBootloader = true;
    start(o);
    request(request::kStartGen23, 0, 1);
    // The addresses have gaps, and the vector block comes last, as programOrder() must show them
    // in the order sent.
    const uint16_t blocks[] = {0x0200, 0x0201, 0x1000, kVectorTableBlock};
    for (uint16_t b : blocks) EXPECT_EQ(program(dataLine(b, 3)), dataLine(b, 3));

    EXPECT_EQ(sim->programOrder(), std::vector<uint16_t>(std::begin(blocks), std::end(blocks)));
    auto flash = sim->flash();
    ASSERT_EQ(flash.size(), std::size(blocks));
    RecordBuffer rec;
    parseLine(dataLine(0x1000, 3), rec);
    // The flash is looked up by block address. A missing block would give an empty vector here and
    // fail the comparison.
    EXPECT_EQ(flash[0x1000], std::vector<uint8_t>(rec.data.begin(), rec.data.begin() + 64));
}

TEST_F(SimTest, ShortDataRecordsAndEndLinesAreNotProgrammed) {
    SimOptions o;
    o.startInBootloader = true;
    start(o);
    port->send(std::string(kEndLine));
    // The checksum is right: 02 + 02 + FF + FF ends in 02, and FE brings it to 0. So the short
    // count is what keeps the record from being echoed and programmed.
    port->send(":02020000FFFFFE");  // two data bytes
    EXPECT_EQ(port->readFor(), "");
    EXPECT_TRUE(sim->flash().empty());
}

TEST_F(SimTest, StartRequestErasesTheVectorBlock) {
    SimOptions o;
    o.startInBootloader = true;
    start(o);
    // Both blocks are programmed before the start request, which must erase the vector block and
    // leave 0x0200 alone. Finishing relies on this: an image is run only if its vector block was
    // written after the start.
    program(dataLine(kVectorTableBlock));
    program(dataLine(0x0200));
    request(request::kStartGen23, 0, 1);
    auto flash = sim->flash();
    EXPECT_EQ(flash.count(kVectorTableBlock), 0u);
    EXPECT_EQ(flash.count(0x0200), 1u);
}

TEST_F(SimTest, PacedLoggerGivesTheSameAnswers) {
    SimOptions o;
    o.paced = true;
    start(o);
    EXPECT_EQ(identifyClass(), kServedClass);
    enterBootloader();
    EXPECT_EQ(identifyClass(), kBootloaderGen3);
    EXPECT_EQ(request(request::kDeviceInfo, 0, 6), ":06000000000F00130000D8");
    const std::string line = dataLine(0x0400);
    // Pacing may stretch an answer over time, but read() gathers the pieces until the length is
    // reached.
    EXPECT_EQ(program(line), line);
}

size_t openDescriptors() {
    // The directory iterator holds a descriptor of its own and counts it. Since this happens at
    // both calls, the comparison still holds.
    return static_cast<size_t>(
        std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator()));
}

TEST_F(SimTest, EveryDescriptorIsClosedAgain) {
    const size_t before = openDescriptors();
    SimOptions o;
    // The very first data line hangs up, so the first reconnect() below starts from a dead line
    // and the second from a live one.
    o.hangUpAfterLine = 0;
    o.startInBootloader = true;
    start(o);
    port->send(dataLine(0x0200));
    EXPECT_TRUE(port->waitForHangUp());
    sim->reconnect();
    sim->reconnect();  // also while the line is up
    // The port's own descriptor would count as a leak, so both ends are released before counting.
    port.reset();
    sim.reset();
    EXPECT_EQ(openDescriptors(), before);
}

}  // namespace
}  // namespace ardel::sim::test
