/*
 * Builds the 8-byte command frames, with a CRC taken byte by byte from a table computed at compile
 * time.
 */
#include "CommandFrame.h"

namespace ardel {

namespace {

// CRC-8/MAXIM: reflected polynomial 0x8C, initial 0, no final XOR.
constexpr std::array<uint8_t, 256> makeCrcTable() {
    std::array<uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        uint8_t crc = static_cast<uint8_t>(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint8_t>((crc >> 1) ^ 0x8C) : static_cast<uint8_t>(crc >> 1);
        table[i] = crc;
    }
    return table;
}

constexpr auto kCrcTable = makeCrcTable();

}  // namespace

uint8_t crc8(const uint8_t* bytes, uint16_t count) {
    uint8_t crc = 0;
    for (uint16_t i = 0; i < count; ++i) crc = kCrcTable[crc ^ bytes[i]];
    return crc;
}

CommandFrame makeFrame(uint8_t code, const std::array<uint8_t, 6>& params) {
    CommandFrame frame{};
    // Returned before the top bit and CRC are set, so the parameters are ignored too.
    if (code == command::kWakeUp) return frame;
    frame[0] = static_cast<uint8_t>(code | 0x80);
    for (int i = 0; i < 6; ++i) frame[i + 1] = params[i];
    // Covers the code with its top bit already set (kIdentify goes in as 0x81), so it must come
    // after bytes 0 to 6.
    frame[7] = crc8(frame.data(), 7);
    return frame;
}

}  // namespace ardel
