// The logger as the notifications of one run describe it: its application (the first class and
// version read), its bootloader, and the device information read from the bootloader.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/Notification.h"

namespace ardel {

struct LoggerIdentity {
    std::optional<uint16_t> deviceClass, version;  // of the application; empty when none runs
    std::optional<int> bootloaderGeneration;
    std::optional<uint16_t> bootloaderVersion;
    std::optional<uint16_t> platform, print, info, updateClass;
};

// Collects one run's identity from its notifications 20 to 25.
class LoggerIdentityReader {
public:
    // True when `n` completes the identity: the update class (25) is the last of it.
    bool read(const Notification& n);
    const LoggerIdentity& identity() const { return FIdentity; }
    void clear() { *this = {}; }

private:
    LoggerIdentity FIdentity;
    uint16_t FLastClass = 0;  // a version (21) is that of the class read before it
};

}  // namespace ardel
