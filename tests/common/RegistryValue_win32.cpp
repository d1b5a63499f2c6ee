/*
 * Writes values into a registry key and undoes the writes on destruction. Each set() first records
 * the value's previous state in saved_, and the destructor plays that list back. The key itself is
 * created if needed and stays.
 */
#include "RegistryValue_win32.h"

#include <stdexcept>

namespace ardel::wintest {

ScopedRegistryKey::ScopedRegistryKey(HKEY root, const std::string& path, DWORD options) {
    if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, options, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_,
                        nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot create the registry key " + path);
}

ScopedRegistryKey::~ScopedRegistryKey() {
    // Newest first: if a name was set twice, its second entry holds the first test value, and only
    // the oldest entry holds the original.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->existed)
            RegSetValueExA(key_, it->name.c_str(), 0, it->type, it->data.data(), static_cast<DWORD>(it->data.size()));
        else
            RegDeleteValueA(key_, it->name.c_str());
    }
    RegCloseKey(key_);
}

bool ScopedRegistryKey::set(const std::string& name, DWORD type, const BYTE* data, DWORD size) {
    Saved s;
    s.name = name;
    DWORD oldSize = 0;
    // The first query asks only for existence and size, the second fetches the data into a buffer
    // of that size.
    s.existed = RegQueryValueExA(key_, name.c_str(), nullptr, &s.type, nullptr, &oldSize) == ERROR_SUCCESS;
    if (s.existed) {
        s.data.resize(oldSize);
        RegQueryValueExA(key_, name.c_str(), nullptr, &s.type, s.data.data(), &oldSize);
    }
    saved_.push_back(std::move(s));
    return RegSetValueExA(key_, name.c_str(), 0, type, data, size) == ERROR_SUCCESS;
}

bool ScopedRegistryKey::setString(const std::string& name, const std::string& data) {
    // The size includes the terminating null: "abc" is stored as 4 bytes.
    return set(name, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()), static_cast<DWORD>(data.size() + 1));
}

bool ScopedRegistryKey::setDword(const std::string& name, DWORD data) {
    return set(name, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
}

bool deleteRegistryTree(HKEY root, const std::string& path) {
    const LSTATUS r = RegDeleteTreeA(root, path.c_str());
    return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
}

}  // namespace ardel::wintest
