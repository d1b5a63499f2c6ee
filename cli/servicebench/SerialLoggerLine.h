// The bench's port between runs as the system opens it: exclusively, at the logger's speed.
#pragma once

#include <string>

#include "cli/servicebench/PortAttendant.h"
#include "link/uRS232.h"

namespace ardel::cli::bench {

class SerialLoggerLine : public LoggerLine {
public:
    explicit SerialLoggerLine(std::string port) : FPort(std::move(port)) {}
    ~SerialLoggerLine() override { close(); }

    PortOpenError open() override;
    ProbeResult probe() override;
    void close() override { closeComPort(FHandle); }

private:
    const std::string FPort;
    PortHandle FHandle;
};

}  // namespace ardel::cli::bench
