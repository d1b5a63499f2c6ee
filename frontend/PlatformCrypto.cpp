/*
 * Writes bytes as lower-case hex, and sixteen of them as a UUID with its dashes.
 */
#include "frontend/PlatformCrypto.h"

namespace ardel {

std::string hexText(const uint8_t* bytes, size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        // High half first, so 0xA7 becomes "a7".
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}

// 8-4-4-4-12 hex digits.
std::string uuidText(const std::array<uint8_t, 16>& bytes) {
    // 32 digits without dashes; the groups start at digits 0, 8, 12, 16 and 20.
    const std::string hex = hexText(bytes.data(), bytes.size());
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
           hex.substr(20);
}

}  // namespace ardel
