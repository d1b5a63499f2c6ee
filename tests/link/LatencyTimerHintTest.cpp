// The line that tells a Windows user about a slow adapter: only above 2 ms, with what the timer
// can cost the update and where it is set.
#include <gtest/gtest.h>

#include "link/AdapterLatency.h"

namespace ardel {
namespace {

TEST(LatencyTimerHint, SaysWhatTheTimerCostsAndWhereToSetIt) {
    EXPECT_EQ(latencyTimerHint("COM5", 16, 1789),
              "The USB adapter of serial port \"COM5\" holds back what it receives for up to 16 ms (its latency "
              "timer), which makes the update up to 29 s longer: set it to 1 ms in the port's properties in the "
              "Device Manager, Port Settings, Advanced, Latency Timer.");
}

TEST(LatencyTimerHint, TheCostGrowsWithTheTimerAndTheAnswers) {
    for (const auto& [timer, answers, cost] :
         {std::tuple{3, 1789, "up to 5 s"}, std::tuple{255, 1789, "up to 456 s"}, std::tuple{16, 100, "up to 2 s"}}) {
        const auto hint = latencyTimerHint("COM12", timer, answers);
        ASSERT_TRUE(hint) << timer;
        EXPECT_NE(hint->find(cost), std::string::npos) << *hint;
        EXPECT_NE(hint->find("up to " + std::to_string(timer) + " ms"), std::string::npos) << *hint;
    }
}

TEST(LatencyTimerHint, NothingUpTo2Ms) {
    for (int timer : {0, 1, 2}) EXPECT_FALSE(latencyTimerHint("COM5", timer, 1789)) << timer;
}

}  // namespace
}  // namespace ardel
