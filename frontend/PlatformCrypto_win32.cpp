// Windows: UuidCreate of the RPC runtime and SHA-256 of CNG (bcrypt.dll), both there since
// Windows Vista.
#include <windows.h>
#include <bcrypt.h>
#include <rpc.h>

#include <stdexcept>
#include <vector>

#include "frontend/PlatformCrypto.h"

namespace ardel {

namespace {

constexpr ULONG kSha256Bytes = 32;

// Closes the provider and the hash however the digest ends.
struct Sha256Handles {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    ~Sha256Handles() {
        if (hash) BCryptDestroyHash(hash);
        if (algorithm) BCryptCloseAlgorithmProvider(algorithm, 0);
    }
};

bool succeeded(NTSTATUS status) { return status >= 0; }

}  // namespace

// The UUID's first three fields are numbers, kept in the machine's byte order.
std::string randomUuid() {
    UUID uuid{};
    const RPC_STATUS status = UuidCreate(&uuid);
    if (status != RPC_S_OK && status != RPC_S_UUID_LOCAL_ONLY) throw std::runtime_error("the system made no UUID");
    std::array<uint8_t, 16> bytes{};
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(uuid.Data1 >> (24 - 8 * i));
    bytes[4] = static_cast<uint8_t>(uuid.Data2 >> 8);
    bytes[5] = static_cast<uint8_t>(uuid.Data2);
    bytes[6] = static_cast<uint8_t>(uuid.Data3 >> 8);
    bytes[7] = static_cast<uint8_t>(uuid.Data3);
    for (int i = 0; i < 8; ++i) bytes[8 + i] = uuid.Data4[i];
    return uuidText(bytes);
}

std::string sha256Hex(std::string_view bytes) {
    Sha256Handles h;
    std::vector<uint8_t> digest(kSha256Bytes);
    const bool ok = succeeded(BCryptOpenAlgorithmProvider(&h.algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)) &&
                    succeeded(BCryptCreateHash(h.algorithm, &h.hash, nullptr, 0, nullptr, 0, 0)) &&
                    succeeded(BCryptHashData(h.hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                                             static_cast<ULONG>(bytes.size()), 0)) &&
                    succeeded(BCryptFinishHash(h.hash, digest.data(), kSha256Bytes, 0));
    if (!ok) throw std::runtime_error("the system computed no SHA-256");
    return hexText(digest.data(), digest.size());
}

}  // namespace ardel
