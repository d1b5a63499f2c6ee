// The fault options, seen from the updater's end of the line.
#include <algorithm>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "SimFixture.h"

namespace ardel::sim::test {
namespace {

// The length 7 is given because the text begins with zero bytes; from a plain literal the string
// would come out empty. The eighth byte is the CRC over those seven, so a test can compare a whole
// answer.
const std::string kGoodIdentify = [] {
    std::string a("\x00\x00\x66\x15\x03\x50\x00", 7);
    a += static_cast<char>(crc8(reinterpret_cast<const uint8_t*>(a.data()), 7));
    return a;
}();

struct FrameFaultCase {
    const char* name;
    Fault fault;
    // Gets whatever came within the window, perhaps nothing or more than a frame. An ASSERT in it
    // leaves only the check, so the test still goes on to the identify after the fault.
    std::function<void(const std::string& answer)> check;
};

class FrameFault : public SimTest, public ::testing::WithParamInterface<FrameFaultCase> {};

// Exchange 0 is a wake-up frame; the fault hits exchange 2, the second identify.
TEST_P(FrameFault, SpoilsOnlyTheChosenExchange) {
    SimOptions o;
    o.faults[2] = GetParam().fault;
    start(o);
    port->send(makeFrame(command::kWakeUp));
    EXPECT_EQ(identify(), kGoodIdentify);
    port->send(makeFrame(command::kIdentify));
    // Reads by time and not by length, since the faults give 0, 4, 8 or more than 8 bytes. A read
    // of eight would leave the end of a garbage answer in the pty, where the next identify would
    // take it for its own.
    GetParam().check(port->readFor(700ms));
    EXPECT_EQ(identify(), kGoodIdentify);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FrameFault,
    ::testing::Values(FrameFaultCase{"Drop", Fault::Drop, [](const std::string& a) { EXPECT_EQ(a, ""); }},
                      FrameFaultCase{"BadCrc", Fault::BadCrc,
                                     [](const std::string& a) {
                                         ASSERT_EQ(a.size(), 8u);
                                         EXPECT_FALSE(frameCrcValid(a));
                                         EXPECT_EQ(a.substr(0, 7), kGoodIdentify.substr(0, 7));
                                     }},
                      FrameFaultCase{"Truncate", Fault::Truncate,
                                     [](const std::string& a) { EXPECT_EQ(a, kGoodIdentify.substr(0, 4)); }},
                      FrameFaultCase{"Garbage", Fault::Garbage,
                                     [](const std::string& a) {
                                         // Needed before the next line: with fewer than 8 bytes
                                         // the unsigned size() - 8 would wrap and substr would
                                         // throw.
                                         ASSERT_GT(a.size(), 8u);
                                         EXPECT_EQ(a.substr(a.size() - 8), kGoodIdentify);
                                     }},
                      FrameFaultCase{"ExceptionFlag", Fault::ExceptionFlag,
                                     [](const std::string& a) {
                                         // The CRC covers the flag, so the answer is a well-formed
                                         // frame that differs from the good one in byte 0 alone.
                                         ASSERT_TRUE(frameCrcValid(a));
                                         EXPECT_EQ(a[0], kAnswerExceptionFlag);
                                         EXPECT_EQ(a.substr(1, 6), kGoodIdentify.substr(1, 6));
                                     }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimTest, DelayedAnswerComesLateButWhole) {
    SimOptions o;
    o.faults[0] = Fault(Fault::Delay, 400);
    start(o);
    port->send(makeFrame(command::kIdentify));
    EXPECT_EQ(port->readFor(100ms), "");  // the sim waits at least 400 ms
    EXPECT_EQ(port->read(8), kGoodIdentify);
}

TEST_F(SimTest, ShorthandSetsAreFaultsToo) {
    SimOptions o;
    // The sets hold exchange numbers counted from 0, like the keys of faults: the first identify
    // is dropped, the second has a bad CRC, the third carries the flag and the fourth is clean.
    o.dropAnswerOn = {0};
    o.badCrcOn = {1};
    o.exceptionFlagOn = {2};
    start(o);
    port->send(makeFrame(command::kIdentify));
    EXPECT_EQ(port->readFor(), "");
    EXPECT_FALSE(frameCrcValid(identify()));
    EXPECT_EQ(identify()[0], kAnswerExceptionFlag);
    EXPECT_EQ(identify(), kGoodIdentify);
}

TEST_F(SimTest, BadChecksumOnALineKeepsItsLength) {
    SimOptions o;
    o.startInBootloader = true;
    o.faults[0] = Fault::BadCrc;
    start(o);
    // Six data bytes make 23 characters: the colon, then two digits each for the count, two
    // address bytes, the type, six data bytes and the checksum. The last check leaves out the two
    // checksum digits, hence 21.
    std::string answer = request(request::kDeviceInfo, 0, 6);
    RecordBuffer rec;
    EXPECT_EQ(answer.size(), 23u);
    EXPECT_FALSE(parseLine(answer, rec));
    EXPECT_EQ(answer.substr(0, 21), ":06000000000F00130000");
}

TEST_F(SimTest, SilentLoggerNeverAnswersButStillListens) {
    SimOptions o;
    o.silent = true;
    start(o);
    port->send(makeFrame(command::kIdentify));
    enterBootloader();
    // Besides showing the silence, the wait gives the simulator time to take in both frames before
    // its mode is asked.
    EXPECT_EQ(port->readFor(), "");
    EXPECT_TRUE(sim->inBootloader());
}

struct WrongEchoCase {
    bool always;
    bool resendWrong;
    bool otherBlock;  // the same data under another address
};

class WrongEcho : public SimTest, public ::testing::WithParamInterface<WrongEchoCase> {};

TEST_P(WrongEcho, SecondDataLineEchoedAsAnotherValidLine) {
    SimOptions o;
    o.startInBootloader = true;
    // Data lines count from 0 and the start request is not one of them, so 1 spoils the second.
    o.wrongEchoLine = 1;
    o.wrongEchoAlways = GetParam().always;
    o.wrongEchoNamesOtherBlock = GetParam().otherBlock;
    start(o);
    request(request::kStartGen23, 0, 1);
    const std::string first = dataLine(0x0200), second = dataLine(0x0201);
    EXPECT_EQ(program(first), first);
    std::string wrong = program(second);
    RecordBuffer rec;
    EXPECT_NE(wrong, second);
    EXPECT_TRUE(parseLine(wrong, rec)) << "only an exact comparison should notice";
    EXPECT_EQ(wrong.size(), second.size());
    RecordBuffer sent;
    ASSERT_TRUE(parseLine(second, sent));
    // One part of the record is wrong in each case: with otherBlock the address differs and the
    // data match, without it the address matches and the data differ.
    EXPECT_EQ(rec.address() != sent.address(), GetParam().otherBlock);
    EXPECT_EQ(std::equal(sent.data.begin(), sent.data.begin() + kMaxRecordData, rec.data.begin()),
              GetParam().otherBlock);

    EXPECT_EQ(program(first), first);
    // This is the fourth data line sent, yet the lasting fault hits it and spares the repeat of
    // the first line just before.
    EXPECT_EQ(program(second) != second, GetParam().resendWrong);
}

INSTANTIATE_TEST_SUITE_P(OnceOrAlways, WrongEcho,
                         ::testing::Values(WrongEchoCase{false, false, false}, WrongEchoCase{true, true, false},
                                           WrongEchoCase{false, false, true}));

TEST_F(SimTest, ProgramDelayHoldsTheEcho) {
    SimOptions o;
    o.startInBootloader = true;
    o.programDelayMs = 400;
    start(o);
    const std::string line = dataLine(0x0200);
    port->send(line);
    EXPECT_EQ(port->readFor(100ms), "");
    EXPECT_EQ(port->read(line.size()), line);
}

TEST_F(SimTest, HangUpAfterALineThenReconnectKeepsTheState) {
    SimOptions o;
    o.hangUpAfterLine = 1;
    start(o);
    enterBootloader();
    request(request::kStartGen23, 0, 1);
    EXPECT_EQ(program(dataLine(0x0200)), dataLine(0x0200));
    port->send(dataLine(0x0201));
    EXPECT_TRUE(port->waitForHangUp());
    EXPECT_TRUE(sim->hungUp());

    const std::string oldPath = sim->slavePath();
    sim->reconnect();
    // The old port is still tied to the line that hung up, so a new one is opened on the path
    // valid after reconnect().
    port = std::make_unique<SlavePort>(sim->slavePath());
    EXPECT_FALSE(sim->hungUp());
    EXPECT_EQ(identifyClass(), kBootloaderGen3);
    // Block 0x0201 counts as programmed although the line hung up right after it.
    EXPECT_EQ(sim->programOrder(), (std::vector<uint16_t>{0x0200, 0x0201}));
    EXPECT_EQ(program(dataLine(0x0202)), dataLine(0x0202));  // line 2: no second hang-up
    EXPECT_EQ(sim->flash().size(), 3u);
}

TEST_F(SimTest, LinkFollowsTheSlaveAcrossReconnectAndGoesAtTheEnd) {
    const std::string link = "/tmp/ardel-sim-test-link-" + std::to_string(getpid());
    auto target = [&] {
        char buf[256];
        // readlink writes no terminating zero, so the string is built from the n bytes it reports.
        ssize_t n = readlink(link.c_str(), buf, sizeof buf);
        return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    };
    SimOptions o;
    o.linkPath = link;
    start(o);
    EXPECT_EQ(target(), sim->slavePath());
    port.reset();
    sim->reconnect();
    EXPECT_EQ(target(), sim->slavePath());
    SlavePort viaLink(link);
    EXPECT_EQ(viaLink.exchange(makeFrame(command::kIdentify)), kGoodIdentify);
    sim.reset();
    EXPECT_EQ(access(link.c_str(), F_OK), -1);
}

TEST_F(SimTest, PartialItemIsDroppedAfterASilentGap) {
    SimOptions o;
    o.startInBootloader = true;
    start(o);
    // The first fragment is 3 of a frame's 8 bytes; the second is a record line that lacks its
    // checksum digits DA.
    const std::string fragments[] = {std::string("\x81\x00\x00", 3), ":0100000520"};
    for (const std::string& partial : fragments) {
        port->send(partial);
        EXPECT_EQ(port->readFor(), "") << partial;  // longer than the gap
        // Were the 3 bytes kept, they would swallow the first 5 of this identify and no good
        // answer would come.
        EXPECT_EQ(identifyClass(), kBootloaderGen3) << partial;
    }
    EXPECT_EQ(sim->transcript().size(), 2u);  // the fragments are no items
}

TEST_F(SimTest, TranscriptListsEveryItemInMemoryAndInTheFile) {
    char path[] = "/tmp/ardel-sim-transcript-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    SimOptions o;
    o.transcriptPath = path;
    start(o);
    port->send(makeFrame(command::kWakeUp));
    identify();
    port->send(requestLine(request::kDeviceInfo, 0));  // ignored by the application, still received
    enterBootloader();
    // Waiting for this answer makes sure the earlier items have been taken in before the
    // transcript is read.
    identify();
    const std::vector<std::string> expected = {"00 00 00 00 00 00 00 00", "81 00 00 00 00 00 00 AA", ":0100000520DA",
                                               "82 5A A5 0F F0 3C C3 B2", "81 00 00 00 00 00 00 AA"};
    EXPECT_EQ(sim->transcript(), expected);
    sim.reset();  // the file is complete and closed
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    EXPECT_EQ(lines, expected);
    unlink(path);
}

}  // namespace
}  // namespace ardel::sim::test
