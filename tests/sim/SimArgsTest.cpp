// The command line of ardel33-sim.
#include <gtest/gtest.h>

#include <functional>

#include "sim/SimArgs.h"

namespace ardel::sim {
namespace {

// One command line without the program name, and a check of the options parsed from it. The
// arguments must not be empty, since a failure message prints the first.
struct ArgsCase {
    std::vector<std::string> args;
    std::function<bool(const SimOptions&)> holds;
};

class SimArgsAccepted : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(SimArgsAccepted, SetsTheOption) {
    SimCommand cmd = parseSimArgs(GetParam().args);
    // Stops here when parsing failed, so the check sees only options from an accepted command
    // line.
    ASSERT_EQ(cmd.error, "");
    EXPECT_TRUE(GetParam().holds(cmd.options)) << GetParam().args[0];
}

// Several cases put options side by side, which also shows that an option takes just its own value
// and leaves the next one alone. Class numbers are read both as hexadecimal (0xC802) and as
// decimal (26140).
INSTANTIATE_TEST_SUITE_P(
    Options, SimArgsAccepted,
    ::testing::Values(
        ArgsCase{{"--generation", "2"}, [](const SimOptions& o) { return o.bootloaderGeneration == 2; }},
        ArgsCase{{"--class", "0xC802"}, [](const SimOptions& o) { return o.appClass == 0xC802; }},
        ArgsCase{{"--platform", "21", "--print", "44"},
                 [](const SimOptions& o) { return o.platform == 21 && o.print == 44; }},
        ArgsCase{{"--start-in-bootloader", "--paced", "--silent", "--wrong-echo-always"},
                 [](const SimOptions& o) { return o.startInBootloader && o.paced && o.silent && o.wrongEchoAlways; }},
        ArgsCase{{"--drop", "3", "--bad-crc", "4", "--exception", "5", "--delay", "6:700"},
                 [](const SimOptions& o) {
                     // at() throws for a number without a fault, which fails the test. All four
                     // kinds must be kept side by side, and "6:700" must split into number 6 and a
                     // delay of 700 ms.
                     return o.faults.at(3).kind == Fault::Drop && o.faults.at(4).kind == Fault::BadCrc &&
                            o.faults.at(5).kind == Fault::ExceptionFlag && o.faults.at(6).kind == Fault::Delay &&
                            o.faults.at(6).delayMs == 700;
                 }},
        ArgsCase{{"--wrong-echo", "0", "--hang-up-after", "87"},
                 [](const SimOptions& o) { return o.wrongEchoLine == 0 && o.hangUpAfterLine == 87; }},
        ArgsCase{{"--image-class", "26140", "--class-after-restart", "26134"},
                 [](const SimOptions& o) { return o.imageClass == 26140 && o.classAfterRestart == 26134; }},
        ArgsCase{{"--restart-time", "1800", "--wrong-echo-address"},
                 [](const SimOptions& o) { return o.restartMs == 1800 && o.wrongEchoNamesOtherBlock; }},
        ArgsCase{{"--transcript", "/tmp/t", "--link", "/tmp/l", "--program-delay", "20"},
                 [](const SimOptions& o) {
                     return o.transcriptPath == "/tmp/t" && o.linkPath == "/tmp/l" && o.programDelayMs == 20;
                 }},
        ArgsCase{{"--adapter-latency", "16", "--packet-log", "/tmp/p"},
                 [](const SimOptions& o) { return o.adapterLatencyMs == 16 && o.packetLogPath == "/tmp/p"; }},
        ArgsCase{{"--adapter-latency", "255"}, [](const SimOptions& o) { return o.adapterLatencyMs == 255; }}));

class SimArgsRejected : public ::testing::TestWithParam<std::vector<std::string>> {};

// Only the presence of an error is checked, so its wording can change freely.
TEST_P(SimArgsRejected, IsBadUsage) { EXPECT_NE(parseSimArgs(GetParam()).error, ""); }

// Covers an unknown option, a missing value, numbers out of range or with trailing letters, a
// delay without its time, and an empty path. 65536 is one more than 16 bits hold; latency fails at
// 0 and 256, while 255 is accepted above.
INSTANTIATE_TEST_SUITE_P(
    Usage, SimArgsRejected,
    ::testing::Values(std::vector<std::string>{"--bogus"}, std::vector<std::string>{"--generation"},
                      std::vector<std::string>{"--generation", "4"}, std::vector<std::string>{"--class", "65536"},
                      std::vector<std::string>{"--class", "-1"}, std::vector<std::string>{"--class", "12ab"},
                      std::vector<std::string>{"--drop", "x"}, std::vector<std::string>{"--delay", "3"},
                      std::vector<std::string>{"--link", ""}, std::vector<std::string>{"--adapter-latency", "0"},
                      std::vector<std::string>{"--adapter-latency", "256"}));

// Help is a flag of its own in the result, apart from the error text.
TEST(SimArgs, Help) { EXPECT_TRUE(parseSimArgs({"--help"}).help); }

}  // namespace
}  // namespace ardel::sim
