/*
 * Lets an attendant open the serial port and probe it for a logger.
 */
#include "cli/servicebench/SerialLoggerLine.h"

#include "engine/RunTiming.h"

namespace ardel::cli::bench {

PortOpenError SerialLoggerLine::open() {
    PortOpenResult opened = tryOpenComPort(FPort, timing::kBaudRate);
    FHandle = std::move(opened.port);
    return opened.error;
}

ProbeResult SerialLoggerLine::probe() {
    // Without an open handle the port is reported gone.
    if (!FHandle) return {true, std::nullopt};
    return probeLogger(*FHandle);
}

}  // namespace ardel::cli::bench
