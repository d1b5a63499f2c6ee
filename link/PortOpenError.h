// Why a serial port could not be opened, and what the user can do about it.
#pragma once

#include <string>

namespace ardel {

enum class PortOpenFailure {
    None,              // opened
    NoSuchPort,        // no device of that name (unplugged, mistyped, COM3 on Linux)
    PermissionDenied,  // the device exists but this user may not open it (POSIX only)
    InUse,             // another program holds it (on Windows also: access refused)
    NotASerialPort,    // a device or file that takes no line settings
    Other,             // anything else; the system's own text says what
};

struct PortOpenError {
    PortOpenFailure reason = PortOpenFailure::None;
    int systemCode = 0;      // errno or GetLastError() of the call that failed
    std::string systemText;  // the system's text for systemCode
};

// One or two sentences for the user: the reason and what to do, naming `port`.
std::string portOpenAdvice(const PortOpenError& error, const std::string& port);

// Short name of the reason, for machine-readable output ("no-such-port", ...).
const char* portOpenFailureName(PortOpenFailure reason);

}  // namespace ardel
