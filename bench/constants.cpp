// key=value lines read by bench/run: the procedure's fixed pauses, retry rule and line speed,
// taken from the engine and link headers so that the script never repeats them.
#include <cstdio>

#include "engine/uCommThread.h"
#include "link/CommandFrame.h"
#include "link/uRS232.h"

int main() {
    using namespace ardel;
    using namespace ardel::timing;
    std::printf("attempts=%d\n", kAttempts);
    std::printf("retry_pause_ms=%lld\n", static_cast<long long>(kRetryPause.count()));
    std::printf("wake_up_pause_ms=%lld\n", static_cast<long long>(kWakeUpPause.count()));
    std::printf("after_enter_ms=%lld\n", static_cast<long long>(kAfterEnterBootloader.count()));
    std::printf("before_finish_ms=%lld\n", static_cast<long long>(kBeforeFinish.count()));
    std::printf("restart_ms=%lld\n", static_cast<long long>(kRestart.count()));
    std::printf("read_timeout_base_ms=%d\n", readTimeoutMs(0));
    std::printf("frame_size=%d\n", kFrameSize);
    std::printf("baud=%d\n", kBaudRate);
    return 0;
}
