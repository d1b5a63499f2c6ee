// Finishing an update: which program the logger runs afterwards.
#include <chrono>
#include <thread>

#include "SimFixture.h"

namespace ardel::sim::test {
namespace {

struct RestartCase {
    const char* name;
    bool vectorAfterStart;   // the vector block programmed after the start request
    bool vectorBeforeStart;  // ... or only before it
    std::optional<uint16_t> classAfterRestart;
    bool staysInBootloader;
    uint16_t runningClass;
};

class Restart : public SimTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(Restart, RunsTheImageOnlyWhenTheVectorBlockWasProgrammed) {
    const RestartCase& c = GetParam();
    SimOptions o;
    o.imageClass = 26134;  // unlike the class running before
    o.classAfterRestart = c.classAfterRestart;
    start(o);
    enterBootloader();
    if (c.vectorBeforeStart) program(dataLine(kVectorTableBlock));
    request(request::kStartGen23, 0, 1);
    program(dataLine(0x0200));
    if (c.vectorAfterStart) program(dataLine(kVectorTableBlock));
    finish();

    EXPECT_EQ(identifyClass(), c.runningClass);
    EXPECT_EQ(sim->inBootloader(), c.staysInBootloader);
    if (c.staysInBootloader) return;
    EXPECT_EQ(sim->applicationClass(), c.runningClass);
    enterBootloader();  // the update class follows the installed application
    RecordBuffer rec;
    ASSERT_TRUE(parseLine(request(request::kUpdateInfo, 0x0060, 64), rec));
    EXPECT_EQ(makeWord(rec.data[1], rec.data[0]), c.runningClass);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Restart,
    ::testing::Values(RestartCase{"Complete", true, false, std::nullopt, false, 26134},
                      RestartCase{"VectorMissing", false, false, std::nullopt, true, kBootloaderGen3},
                      RestartCase{"VectorOnlyBeforeStart", false, true, std::nullopt, true, kBootloaderGen3},
                      RestartCase{"OtherClassAfterRestart", true, false, uint16_t{26140}, false, 26140}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimTest, GenerationOneFinishesWithItsOwnCode) {
    SimOptions o;
    o.bootloaderGeneration = 1;
    o.startInBootloader = true;
    start(o);
    request(request::kStartGen1, 0, 1);
    program(dataLine(kVectorTableBlock));
    port->send(requestLine(request::kFinishGen23, 0));
    EXPECT_EQ(identifyClass(), kBootloaderGen1);
    port->send(requestLine(request::kFinishGen1, 0));
    EXPECT_EQ(identifyClass(), kServedClass);
}

// A logger takes a while to restart: it hears nothing until then, and then runs the image.
TEST_F(SimTest, RestartTimeKeepsTheLoggerDeafAfterTheFinishRequest) {
    constexpr auto kRestart = 1000ms;
    constexpr auto kLateRead = 500ms;  // the simulator may take the finish request late on a loaded machine
    SimOptions o;
    o.restartMs = static_cast<int>(kRestart.count());
    start(o);
    enterBootloader();
    request(request::kStartGen23, 0, 1);
    program(dataLine(kVectorTableBlock));
    finish();
    const auto finished = std::chrono::steady_clock::now();
    port->send(makeFrame(command::kIdentify));
    EXPECT_EQ(port->readFor(), "") << "answered while restarting";
    std::this_thread::sleep_until(finished + kRestart + kLateRead);
    EXPECT_EQ(identifyClass(), kServedClass);
}

TEST_F(SimTest, FinishWithoutAnyProgrammingKeepsAStrandedLoggerInItsBootloader) {
    SimOptions o;
    o.startInBootloader = true;
    start(o);
    finish();
    EXPECT_EQ(identifyClass(), kBootloaderGen3);
}

}  // namespace
}  // namespace ardel::sim::test
