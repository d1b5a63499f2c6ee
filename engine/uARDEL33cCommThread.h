// The ARDEL33 update procedure: identify, bootloader, information, image choice, programming, restart check.
#pragma once

#include "images/TBl3FileHeader.h"
#include "uCommThread.h"

namespace ardel {

class TARDEL33cCommThread : public TCommThread {
public:
    using TCommThread::TCommThread;
    static std::unique_ptr<TCommThread> create(WorkerContext ctx, int32_t cmd, std::string port);

protected:
    void checkBeforeOpen() override;
    void Work() override;

private:
    struct Identity {
        uint16_t deviceClass = 0;
        uint16_t version = 0;
    };
    struct DeviceInfo {
        uint16_t platform = 0;
        uint16_t print = 0;
        uint16_t info = 0;
        uint16_t updateClass = kUnknownId;
    };

    Identity identify();
    Identity enterBootloader();                                              // phase A
    bool runsImageAlready(const Identity& application);                       // SkipCurrent
    DeviceInfo readDeviceInfo(int generation);                               // phase B
    TBl3FileHeader chooseImage(const DeviceInfo& device, uint16_t version);  // phase C
    int checkImage();                                                        // phase D: index of the end line
    void parseImageLine(int j);              // FCurrentLine, FRecord := line j; raises 43
    void program(int generation, int last);  // phase E up to the finish request
    void sendDataLine(std::string_view line, int index);
};

}  // namespace ardel
