/*
 * Files each notification's value under its field of the identity. Order matters: a version does
 * not name its class, so the class that came before it decides where it goes.
 */
#include "LoggerIdentity.h"

#include "link/CommandFrame.h"

namespace ardel {

bool LoggerIdentityReader::read(const Notification& n) {
    const auto value = static_cast<uint16_t>(n.value);
    LoggerIdentity& id = FIdentity;
    switch (n.code) {
        case note::kClass: FLastClass = value; break;
        case note::kVersion:
            // A nonzero generation marks the class as a bootloader's.
            if (const int generation = bootloaderGeneration(FLastClass)) {
                id.bootloaderGeneration = generation;
                id.bootloaderVersion = value;
            } else if (!id.deviceClass) {
                // Only the first application pair is kept, class and version together; a later
                // bootloader version replaces the earlier one.
                id.deviceClass = FLastClass;
                id.version = value;
            }
            break;
        case note::kPlatform: id.platform = value; break;
        case note::kPrint: id.print = value; break;
        case note::kInfo: id.info = value; break;
        case note::kUpdateClass: id.updateClass = value; return true;
        default: break;
    }
    return false;
}

}  // namespace ardel
