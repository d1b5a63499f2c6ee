// libcrypto: its random generator and its SHA-256.
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

#include "frontend/PlatformCrypto.h"

namespace ardel {

namespace {
constexpr uint8_t kVersion4 = 0x40;
constexpr uint8_t kVariantRfc4122 = 0x80;
}  // namespace

std::string randomUuid() {
    std::array<uint8_t, 16> bytes{};
    // Anything but 1 means the bytes were not filled with random data, so no UUID is made from
    // them.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        throw std::runtime_error("the system gave no random numbers for a UUID");
    // The version takes the high four bits of byte 6: 0xFF becomes 0x4F, and the third group
    // starts with 4.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | kVersion4);
    // The variant takes the top two bits of byte 8: 0xFF becomes 0xBF, so the fourth group starts
    // with 8, 9, a or b.
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | kVariantRfc4122);
    return uuidText(bytes);
}

std::string sha256Hex(std::string_view bytes) {
    // Room for the largest digest libcrypto makes; size then tells how much SHA-256 used, 32
    // bytes.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("libcrypto computed no SHA-256");
    return hexText(digest, size);
}

}  // namespace ardel
