// Procedure paths the simulator cannot take: a logger that ignores the enter command.
#include <gtest/gtest.h>

#include "FakePort.h"
#include "RecordingSink.h"
#include "ScriptedWorker.h"
#include "engine/uARDEL33cCommThread.h"
#include "engine/uExceptions1V0.h"

namespace ardel::test {
namespace {

// Runs the worker against a logger that gives the same application identity before and after the
// enter command, and checks that the run ends with kNotServed instead of sending the command
// again. The test and the port share one FakeWire, so the writes can still be inspected after the
// port is gone. Execute() runs on the test's own thread, so the results are complete when it
// returns.
TEST(ProcedureFake, LoggerThatStaysInItsApplicationEndsWith40AfterOneEnterCommand) {
    auto wire = std::make_shared<FakeWire>();
    wire->answer(identifyAnswer(kServedClass, 0x0350));
    wire->answer(identifyAnswer(kServedClass, 0x0350));
    auto sink = std::make_shared<RecordingSink>();
    std::atomic<bool> cancel{false};
    WorkerContext ctx;
    ctx.sink = sink;
    ctx.cancel = &cancel;
    ctx.openPort = [wire](const std::string&, int) -> PortHandle { return std::make_unique<FakePort>(wire); };
    TARDEL33cCommThread::create(ctx, 0, "ttyTEST")->Execute();

    const auto posted = sink->posted();
    // Class and version for each of the two identify answers, then the outcome.
    ASSERT_EQ(posted.size(), 5u) << posted.back().code << "/" << posted.back().value;
    EXPECT_EQ(sink->values(note::kClass), (std::vector<int32_t>{kServedClass, kServedClass}));
    EXPECT_EQ(posted.back().code, note::kFailed);
    EXPECT_EQ(posted.back().value, outcome::kNotServed);
    ASSERT_EQ(wire->writes.size(), 5u);  // two wake-ups, identify, enter, identify
    const CommandFrame enter = makeFrame(command::kEnterBootloader, kEnterBootloaderGuard);
    EXPECT_EQ(wire->writes[3], std::vector<uint8_t>(enter.begin(), enter.end()));
    EXPECT_EQ(wire->writes[3][0], 0x82);
}

}  // namespace
}  // namespace ardel::test
