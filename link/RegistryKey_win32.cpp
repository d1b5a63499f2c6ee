/*
 * Reads subkey names and typed values through one key handle that the object owns. A key that did
 * not open leaves the handle null, which callers test with operator bool before reading.
 */
#include "link/RegistryKey_win32.h"

#include <cstring>

namespace ardel {

namespace {
constexpr DWORD kNameLimit = 256;
}

RegistryKey::RegistryKey(HKEY parent, const std::string& path) {
    if (RegOpenKeyExA(parent, path.c_str(), 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
}

RegistryKey::~RegistryKey() {
    if (key_) RegCloseKey(key_);
}

std::vector<std::string> RegistryKey::subkeys() const {
    std::vector<std::string> names;
    char name[kNameLimit];
    for (DWORD i = 0;; ++i) {
        // The call overwrites size with the length of the name, so it is set anew for each index.
        DWORD size = sizeof name;
        if (RegEnumKeyExA(key_, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name, size);
    }
    return names;
}

std::optional<std::string> RegistryKey::text(const char* value) const {
    char data[kNameLimit] = {};
    // One zeroed byte is held back as a terminator. Longer data fail the query and give nullopt.
    DWORD size = sizeof data - 1, type = 0;
    if (RegQueryValueExA(key_, value, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return std::nullopt;
    // A stored string may or may not count its terminator: "COM3" with size 5 still gives four
    // characters.
    return std::string(data, strnlen(data, size));
}

std::optional<DWORD> RegistryKey::number(const char* value) const {
    DWORD data = 0, size = sizeof data, type = 0;
    if (RegQueryValueExA(key_, value, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        return std::nullopt;
    return data;
}

}  // namespace ardel
