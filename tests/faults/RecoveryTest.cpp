// A run cut short by a hang-up or a cancel leaves the logger where it was; the next run on the
// same logger must complete the update.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "tests/common/ImageChecks.h"
#include "WorkerRun.h"
#include "engine/uExceptions1V0.h"
#include "images/uFWVersions.h"
#include "link/CommandFrame.h"
#include "sim/SimLogger.h"

namespace ardel::faults {

using test::embeddedImageLines;
using test::flashDiffersFromImage;
using test::vectorTableOutOfOrder;
namespace {

using Trigger = bool (*)(const Posted&, const sim::SimLogger&);

constexpr auto kPollInterval = std::chrono::milliseconds(1);

// The logger keeps failing the first attempts of the phase, so the run is sure to be there.
void stallFirstIdentifyInBootloader(sim::SimOptions& o) { o.dropAnswerOn = {4, 5, 6}; }
// By the numbering of Exchanges in Scenario.cpp, a run that starts in the application asks for the
// device info at exchange 5. Dropping 5, 6 and 7 costs three of the five attempts, so the stall
// holds the phase open without ending the run by itself.
void stallDeviceInfo(sim::SimOptions& o) { o.dropAnswerOn = {5, 6, 7}; }
void programOneThird(sim::SimOptions&) {}
void hangUpMidTransfer(sim::SimOptions& o) { o.hangUpAfterLine = 600; }

bool bootloaderEntered(const Posted&, const sim::SimLogger& logger) { return logger.inBootloader(); }
// The first version posted is the application's, so only the second shows that the bootloader has
// answered too.
bool bootloaderIdentified(const Posted& p, const sim::SimLogger&) { return countOf(p, note::kVersion) >= 2; }
bool oneThirdProgrammed(const Posted& p, const sim::SimLogger&) {
    return std::any_of(p.begin(), p.end(),
                       [](const Notification& n) { return n.code == note::kProgress && n.value >= 33; });
}

struct Interruption {
    const char* name;
    void (*setUp)(sim::SimOptions&);
    Trigger when;  // null: the simulator hangs up by itself
    bool hangUp;   // else cancel
    int outcome;
};

const Interruption kInterruptions[] = {
    {"HangUpInPhaseA", stallFirstIdentifyInBootloader, bootloaderEntered, true, outcome::kSerialCall},
    {"HangUpInPhaseB", stallDeviceInfo, bootloaderIdentified, true, outcome::kSerialCall},
    {"HangUpInPhaseE", hangUpMidTransfer, nullptr, true, outcome::kSerialCall},
    {"CancelInPhaseA", stallFirstIdentifyInBootloader, bootloaderEntered, false, outcome::kCancelled},
    {"CancelInPhaseB", stallDeviceInfo, bootloaderIdentified, false, outcome::kCancelled},
    {"CancelInPhaseE", programOneThird, oneThirdProgrammed, false, outcome::kCancelled},
};

void PrintTo(const Interruption& c, std::ostream* os) { *os << c.name; }

// The simulator's state changes post nothing, so the trigger is polled.
bool waitForTrigger(Trigger when, WorkerRun& run, const sim::SimLogger& logger) {
    // The bound keeps a trigger that never comes true from hanging the test program; the caller
    // turns false into a failed assertion.
    const auto until = std::chrono::steady_clock::now() + kRunBound;
    while (!when(run.sink().posted(), logger)) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

class Recovery : public ::testing::TestWithParam<Interruption> {};

TEST_P(Recovery, NextRunCompletesTheUpdate) {
    const Interruption& c = GetParam();
    sim::SimOptions options;
    c.setUp(options);
    sim::SimLogger logger(options);
    ImageStore store;

    // Declared after the logger and the store, so it is destroyed before them. When an ASSERT
    // leaves the test early, the destructor still waits for the worker while both objects exist.
    WorkerRun first(store);
    first.start(logger.slavePath());
    if (c.when) {
        ASSERT_TRUE(waitForTrigger(c.when, first, logger));
        // With a trigger, reconnect() is itself the hang-up, made while the run is still going.
        if (c.hangUp)
            logger.reconnect();
        else
            first.cancel();
    }
    const RunResult cut = first.finish();
    ASSERT_TRUE(cut.final);
    EXPECT_EQ(cut.final->code, note::kFailed);
    EXPECT_EQ(cut.final->value, c.outcome);
    // Guards the test against proving nothing: had the first run finished, flash would equal the
    // image and the second run would have nothing to recover.
    EXPECT_NE(flashDiffersFromImage(logger, embeddedImageLines()), "") << "the first run was not interrupted";
    EXPECT_TRUE(logger.inBootloader());
    // Only the hang-up that the simulator makes by itself still needs a reconnect here; the
    // triggered ones did it above. It has to come before the second run asks for slavePath().
    if (c.hangUp && !c.when) logger.reconnect();

    WorkerRun second(store);
    second.start(logger.slavePath());
    const RunResult done = second.finish();
    ASSERT_TRUE(done.final);
    EXPECT_EQ(done.final->code, note::kDone);
    ASSERT_FALSE(done.posted.empty());
    // The very first notification must already name the bootloader, which shows that the second
    // run did not pass through the application.
    EXPECT_EQ(done.posted.front().code, note::kClass);
    EXPECT_EQ(done.posted.front().value, kBootloaderGen3) << "the next run finds the bootloader at once";
    EXPECT_EQ(flashDiffersFromImage(logger, embeddedImageLines()), "");
    EXPECT_EQ(vectorTableOutOfOrder(logger.programOrder()), "");
    // Matching flash is not enough: the logger must also have left the bootloader and report the
    // application's class.
    EXPECT_FALSE(logger.inBootloader());
    EXPECT_EQ(logger.applicationClass(), kServedClass);
}

INSTANTIATE_TEST_SUITE_P(Interrupted, Recovery, ::testing::ValuesIn(kInterruptions),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ardel::faults
