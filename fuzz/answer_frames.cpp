// Answer handling of one exchange: command frames and record lines read from a port whose
// bytes, short reads and failing calls all come from the fuzz input.
#include <fuzzer/FuzzedDataProvider.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/uCommThread.h"
#include "engine/uExceptions1V0.h"
#include "fuzz/FuzzCheck.h"
#include "link/CommandFrame.h"

namespace {

using namespace ardel;

class FuzzPort : public SerialPort {
public:
    FuzzPort(FuzzedDataProvider& in, const bool& armed) : in_(in), armed_(armed) {}

    bool clearError() override { return !failCall(); }
    bool purge() override { return !failCall(); }
    bool write(const uint8_t*, size_t count, size_t& written) override {
        if (failCall()) return false;
        written =
            armed_ && in_.ConsumeIntegralInRange(0, 15) == 0 ? in_.ConsumeIntegralInRange<size_t>(0, count) : count;
        return true;
    }
    bool read(uint8_t* data, size_t count, size_t& received) override {
        if (failCall()) return false;
        const size_t wanted = in_.ConsumeBool() ? count : in_.ConsumeIntegralInRange<size_t>(0, count);
        const std::string bytes = in_.ConsumeBytesAsString(wanted);
        std::copy(bytes.begin(), bytes.end(), data);
        received = bytes.size();
        return true;
    }

private:
    // Rare, so that most inputs get to the answer checks.
    bool failCall() { return armed_ && in_.ConsumeIntegralInRange(0, 63) == 0; }

    FuzzedDataProvider& in_;
    const bool& armed_;
};

class CountingSink : public NotificationSink {
public:
    void post(Notification n) override {
        if (n.code == note::kDone || n.code == note::kFailed || n.code == note::kRepeat) ++finals;
    }
    int finals = 0;
};

class ExchangeWorker : public TCommThread {
public:
    ExchangeWorker(WorkerContext ctx, FuzzedDataProvider& in, bool& armed)
        : TCommThread(std::move(ctx), 0, "fuzz"), in_(in), armed_(armed) {}

protected:
    void Work() override {
        armed_ = true;
        while (in_.remaining_bytes() > 0) {
            try {
                if (in_.ConsumeBool())
                    frame();
                else
                    line();
            } catch (const EArdel& e) {
                FUZZ_REQUIRE(e.iException == outcome::kSerialCall || e.iException == outcome::kDeviceException);
                if (in_.ConsumeBool()) throw;  // let some end the run through the worker frame
            }
        }
    }

private:
    void frame() {
        const CommandFrame f = makeFrame(command::kIdentify);
        std::copy(f.begin(), f.end(), FTxBuffer.begin());
        const bool readAnswer = in_.ConsumeBool();
        if (!exchangeFrame(readAnswer) || !readAnswer) return;
        FUZZ_REQUIRE(crc8(FRxBuffer.data(), kFrameSize - 1) == FRxBuffer[kFrameSize - 1]);
        FUZZ_REQUIRE((FRxBuffer[0] & kAnswerExceptionFlag) == 0);
    }

    void line() {
        // The counts the procedure uses, then any count at all.
        static constexpr int kCounts[] = {0, 1, 6, 64};
        const bool anyCount = in_.ConsumeIntegralInRange(0, 7) == 0;
        const int n = anyCount ? in_.ConsumeIntegralInRange(0, 255) : kCounts[in_.ConsumeIntegralInRange(0, 3)];
        if (!exchangeLine(requestLine(request::kDeviceInfo, 0), n)) return;
        if (n == 0) {
            FUZZ_REQUIRE(FRxCnt == 0);
            return;
        }
        const std::string answer = getRxLine();
        FUZZ_REQUIRE(answer.size() == static_cast<size_t>(recordLineLength(n) % 256));
        FUZZ_REQUIRE(lineChecksum(std::string_view(answer).substr(1), n + 5) == 0);
        // requestInfo relies on this: an accepted answer that parses has exactly n data bytes.
        if (parseLine(answer, FRecord) && n <= kMaxRecordData) FUZZ_REQUIRE(FRecord.count == n);
    }

    FuzzedDataProvider& in_;
    bool& armed_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    bool armed = false;
    std::atomic<bool> cancel{false};
    auto sink = std::make_shared<CountingSink>();
    const bool openFails = in.ConsumeIntegralInRange(0, 31) == 0;

    WorkerContext ctx;
    ctx.sink = sink;
    ctx.cancel = &cancel;
    ctx.fixedPauseScale = 0;  // the wake-up pauses
    ctx.openPort = [&](const std::string&, int) -> PortHandle {
        if (openFails) return nullptr;
        return std::make_unique<FuzzPort>(in, armed);
    };
    ExchangeWorker worker(std::move(ctx), in, armed);
    worker.Execute();
    FUZZ_REQUIRE(sink->finals == 1);
    return 0;
}
