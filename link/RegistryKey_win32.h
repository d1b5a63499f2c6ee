// A registry key opened for reading, closed with the object; values of the types the device
// entries use.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <windows.h>

namespace ardel {

class RegistryKey {
public:
    RegistryKey(HKEY parent, const std::string& path);
    ~RegistryKey();
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    explicit operator bool() const { return key_ != nullptr; }
    HKEY get() const { return key_; }

    std::vector<std::string> subkeys() const;
    std::optional<std::string> text(const char* value) const;  // REG_SZ
    std::optional<DWORD> number(const char* value) const;      // REG_DWORD

private:
    HKEY key_ = nullptr;
};

}  // namespace ardel
