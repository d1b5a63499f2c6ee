// The ARDEL33 update procedure: identify, bootloader, information, image choice, programming, restart check.
#pragma once

#include "uCommThread.h"

namespace ardel {

class TARDEL33cCommThread : public TCommThread {
public:
    using TCommThread::TCommThread;
    static std::unique_ptr<TCommThread> create(WorkerContext ctx, int32_t cmd, std::string port);

protected:
    void Work() override;
};

}  // namespace ardel
