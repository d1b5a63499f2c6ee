// Serial port: a thin layer over termios (POSIX) or the Win32 comm API.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "link/LineTiming.h"
#include "link/PortOpenError.h"

namespace ardel {

// An open, configured port. Every call returns false when the underlying
// system call fails; short reads and writes are not failures.
class SerialPort {
public:
    virtual ~SerialPort() = default;
    // Clears the error state; fails once the device has gone (unplugged / hung up).
    virtual bool clearError() = 0;
    // Discards what was received and not yet read. The output queue is left alone: it may
    // still hold bytes written a moment ago (see the implementations).
    virtual bool purge() = 0;
    virtual bool write(const uint8_t* data, size_t count, size_t& written) = 0;
    // Returns as soon as `count` bytes arrived, or after readTimeoutMs(count) with what arrived.
    virtual bool read(uint8_t* data, size_t count, size_t& received) = 0;
};

using PortHandle = std::unique_ptr<SerialPort>;  // null is the invalid handle

// Opens `name` exclusively: raw 8N1 at baudRate, RTS lowered and DTR raised where the
// device has modem lines. Never throws; returns null on any failure. On POSIX a name without "/" means /dev/NAME.
PortHandle openComPort(const std::string& name, int baudRate);

struct PortOpenResult {
    PortHandle port;      // null on failure
    PortOpenError error;  // reason None when port is set
};
// openComPort that also says why it failed.
PortOpenResult tryOpenComPort(const std::string& name, int baudRate);
void closeComPort(PortHandle& handle);

}  // namespace ardel
