// Fixed 8-byte command frames protected by CRC-8/MAXIM.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace ardel {

constexpr int kFrameSize = 8;
using CommandFrame = std::array<uint8_t, kFrameSize>;

namespace command {
constexpr uint8_t kIdentify = 1;
constexpr uint8_t kEnterBootloader = 2;
constexpr uint8_t kWakeUp = 255;  // eight zero bytes, no CRC
}  // namespace command

// The guard block the logger's application checks before it jumps to its bootloader.
constexpr std::array<uint8_t, 6> kEnterBootloaderGuard = {0x5A, 0xA5, 0x0F, 0xF0, 0x3C, 0xC3};

constexpr uint8_t kAnswerExceptionFlag = 0x20;

// Device classes.
constexpr uint16_t kServedClass = 26133;
constexpr uint16_t kBootloaderGen1 = 0xC800;
constexpr uint16_t kBootloaderGen2 = 0xC801;
constexpr uint16_t kBootloaderGen3 = 0xC802;

// 1, 2 or 3 for a bootloader class, 0 for anything else.
constexpr int bootloaderGeneration(uint16_t deviceClass) {
    switch (deviceClass) {
        case kBootloaderGen1: return 1;
        case kBootloaderGen2: return 2;
        case kBootloaderGen3: return 3;
        default: return 0;
    }
}

uint8_t crc8(const uint8_t* bytes, uint16_t count);
constexpr uint16_t makeWord(uint8_t high, uint8_t low) { return static_cast<uint16_t>(high << 8 | low); }

// Frame for `code` with parameters p[0..5]; code 255 gives eight zero bytes.
CommandFrame makeFrame(uint8_t code, const std::array<uint8_t, 6>& params = {});

}  // namespace ardel
