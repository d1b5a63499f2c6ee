// Hexadecimal record lines: the bootloader's wire format and the storage
// format of firmware images.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ardel {

constexpr int kMaxRecordData = 64;  // the largest record this system builds or accepts

// Decoded record. The data area holds the data bytes followed directly by the
// checksum byte, so a 64-byte record keeps its checksum in data[64].
struct RecordBuffer {
    uint8_t count = 0;
    uint8_t addressHigh = 0;
    uint8_t addressLow = 0;
    uint8_t type = 0;
    std::array<uint8_t, 256> data{};

    uint16_t address() const { return static_cast<uint16_t>(addressHigh << 8 | addressLow); }
};

// The line last built, received or taken from an image.
using CurrentLine = std::string;

// RecordBuffer -> line with checksum. count > 64 leaves line as ":" and returns false.
bool buildLine(const RecordBuffer& rec, std::string& line);

// line -> RecordBuffer with full validation (length, upper-case hex, count <= 64,
// checksum). rec may be partly overwritten on failure.
bool parseLine(std::string_view line, RecordBuffer& rec);

// Only "0"-"9" and upper-case "A"-"F" are digits.
bool hexDigitValue(char c, uint8_t& value);
char nibbleToHex(uint8_t value);

// (-sum) mod 256 of `pairs` hex pairs from text[0]. A character that is not a
// hex digit takes the value of the last digit decoded before it (0 when none).
// Reads past the end of text count as such characters, so it never reads out of bounds.
uint8_t lineChecksum(std::string_view text, int pairs);

// Length of a record line with `count` data bytes.
constexpr int recordLineLength(int count) { return 2 * count + 11; }

// Record types and bootloader request codes.
namespace record {
constexpr uint8_t kData = 0;
constexpr uint8_t kEnd = 1;
constexpr uint8_t kRequest = 5;
}  // namespace record

namespace request {
constexpr uint8_t kDeviceInfo = 0x20;
constexpr uint8_t kUpdateInfo = 0x30;
constexpr uint8_t kStartGen23 = 0x31;
constexpr uint8_t kStartGen1 = 0x11;
constexpr uint8_t kFinishGen23 = 0x33;
constexpr uint8_t kFinishGen1 = 0x13;
}  // namespace request

constexpr std::string_view kEndLine = ":00000001FF";
constexpr uint16_t kVectorTableBlock = 0x03DF;

// A one-byte type-5 request line, e.g. requestLine(0x20, 0) == ":0100000520DA".
std::string requestLine(uint8_t code, uint16_t address);

}  // namespace ardel
