// Command frames: one exchange and the retrying command call.
#include "link/CommandFrame.h"
#include "uCommThread.h"
#include "uExceptions1V0.h"

namespace ardel {

// False stands for a short write, a short answer or a CRC mismatch, which sendCommand leaves to
// withRetries. A failed port call or an exception answer from the device is thrown instead.
bool TCommThread::exchangeFrame(bool readAnswer) {
    prepareExchange();
    size_t written = 0;
    if (!port().write(FTxBuffer.data(), kFrameSize, written)) throw EArdel(outcome::kSerialCall, "WriteFile");
    if (written < kFrameSize) return false;
    if (!readAnswer) return true;
    size_t received = 0;
    if (!port().read(FRxBuffer.data(), kFrameSize, received)) throw EArdel(outcome::kSerialCall, "ReadFile");
    if (received < kFrameSize) return false;
    if (crc8(FRxBuffer.data(), kFrameSize - 1) != FRxBuffer[kFrameSize - 1]) return false;
    // Tested only after the CRC matched, so a corrupted first byte counts as a failed attempt and
    // not as a device exception.
    if (FRxBuffer[0] & kAnswerExceptionFlag) throw EArdel(outcome::kDeviceException, "ARDEL Exception!");
    return true;
}

bool TCommThread::sendCommand(bool readAnswer, uint8_t code, const std::array<uint8_t, 6>& params) {
    const CommandFrame frame = makeFrame(code, params);
    // exchangeFrame takes the frame from FTxBuffer at each attempt, so it must be in place before
    // withRetries starts.
    std::copy(frame.begin(), frame.end(), FTxBuffer.begin());
    return withRetries([&] { return exchangeFrame(readAnswer); }, true);
}

}  // namespace ardel
