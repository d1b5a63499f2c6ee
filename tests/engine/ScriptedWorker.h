// A worker whose device procedure is a test's lambda, with the protected operations opened up.
#pragma once

#include <algorithm>
#include <functional>

#include "engine/uCommThread.h"
#include "link/CommandFrame.h"

namespace ardel::test {

class ScriptedWorker : public TCommThread {
public:
    using TCommThread::exchangeFrame;
    using TCommThread::exchangeLine;
    using TCommThread::FnProgres;
    using TCommThread::FRecord;
    using TCommThread::FRxCnt;
    using TCommThread::getRxLine;
    using TCommThread::pause;
    using TCommThread::requestInfo;
    using TCommThread::sendCommand;
    using TCommThread::sendLine;
    using TCommThread::TCommThread;

    std::function<void(ScriptedWorker&)> body;
    void attach(PortHandle port) { FhPort = std::move(port); }

protected:
    void Work() override {
        if (body) body(*this);
    }
};

// An 8-byte answer frame with a correct CRC.
inline std::vector<uint8_t> answerFrame(uint8_t status, std::array<uint8_t, 6> data) {
    std::vector<uint8_t> f(kFrameSize);
    f[0] = status;
    std::copy(data.begin(), data.end(), f.begin() + 1);
    f[7] = crc8(f.data(), 7);
    return f;
}

inline std::vector<uint8_t> identifyAnswer(uint16_t cls, uint16_t version) {
    return answerFrame(0, {0, uint8_t(cls >> 8), uint8_t(cls), uint8_t(version >> 8), uint8_t(version), 0});
}

}  // namespace ardel::test
