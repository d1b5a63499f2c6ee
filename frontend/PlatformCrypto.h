// Random UUIDs and SHA-256 digests from the system's own cryptography (libcrypto on Linux, CNG
// and the RPC runtime on Windows), never from code of this program's own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ardel {

// A random (version 4) UUID as 36 lower-case characters: "1b4e28ba-2fa1-41d2-883f-0016d3cca427".
std::string randomUuid();

// The SHA-256 digest of `bytes` as 64 lower-case hex digits.
std::string sha256Hex(std::string_view bytes);

// The text forms both systems' implementations share.
std::string hexText(const uint8_t* bytes, size_t count);
std::string uuidText(const std::array<uint8_t, 16>& bytes);  // bytes in the UUID's own order

}  // namespace ardel
