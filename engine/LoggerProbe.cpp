#include "engine/LoggerProbe.h"

#include <thread>

#include "engine/RunTiming.h"
#include "link/CommandFrame.h"

namespace ardel {

namespace {

// False when the port failed; a short write counts as sent, as a run's frame would be retried.
bool send(SerialPort& port, uint8_t code) {
    const CommandFrame frame = makeFrame(code);
    size_t written = 0;
    return port.clearError() && port.purge() && port.write(frame.data(), frame.size(), written);
}

}  // namespace

ProbeResult probeLogger(SerialPort& port) {
    for (int i = 0; i < 2; ++i) {
        if (!send(port, command::kWakeUp)) return {true, std::nullopt};
        std::this_thread::sleep_for(timing::kWakeUpPause);
    }
    if (!send(port, command::kIdentify)) return {true, std::nullopt};
    CommandFrame answer{};
    size_t received = 0;
    if (!port.read(answer.data(), answer.size(), received)) return {true, std::nullopt};
    if (received < answer.size() || crc8(answer.data(), kFrameSize - 1) != answer[kFrameSize - 1] ||
        (answer[0] & kAnswerExceptionFlag))
        return {};
    return {false, ProbeAnswer{makeWord(answer[2], answer[3]), makeWord(answer[4], answer[5])}};
}

}  // namespace ardel
