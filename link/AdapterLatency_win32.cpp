// The FTDI driver's per-device settings: HKLM\SYSTEM\CurrentControlSet\Enum\FTDIBUS\<device>
// \<instance>\Device Parameters holds the PortName it gave the device and its LatencyTimer.
#include "link/AdapterLatency.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include <windows.h>

namespace ardel {
namespace {

constexpr const char* kFtdiBus = "SYSTEM\\CurrentControlSet\\Enum\\FTDIBUS";
constexpr const char* kParameters = "Device Parameters";
constexpr DWORD kKeyNameLimit = 256;

class Key {
public:
    Key(HKEY parent, const std::string& path) {
        if (RegOpenKeyExA(parent, path.c_str(), 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
    }
    ~Key() {
        if (key_) RegCloseKey(key_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    explicit operator bool() const { return key_ != nullptr; }
    HKEY get() const { return key_; }

    std::vector<std::string> subkeys() const {
        std::vector<std::string> names;
        char name[kKeyNameLimit];
        for (DWORD i = 0;; ++i) {
            DWORD size = sizeof name;
            if (RegEnumKeyExA(key_, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            names.emplace_back(name, size);
        }
        return names;
    }

    std::optional<std::string> text(const char* value) const {
        char data[kKeyNameLimit] = {};
        DWORD size = sizeof data - 1, type = 0;
        if (RegQueryValueExA(key_, value, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) != ERROR_SUCCESS ||
            type != REG_SZ)
            return std::nullopt;
        return std::string(data, strnlen(data, size));
    }

    std::optional<DWORD> number(const char* value) const {
        DWORD data = 0, size = sizeof data, type = 0;
        if (RegQueryValueExA(key_, value, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS ||
            type != REG_DWORD)
            return std::nullopt;
        return data;
    }

private:
    HKEY key_ = nullptr;
};

bool samePort(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::optional<int> adapterLatencyTimerMs(const std::string& port) {
    const Key bus(HKEY_LOCAL_MACHINE, kFtdiBus);
    if (!bus) return std::nullopt;
    for (const std::string& device : bus.subkeys()) {
        const Key deviceKey(bus.get(), device);
        if (!deviceKey) continue;
        for (const std::string& instance : deviceKey.subkeys()) {
            const Key parameters(deviceKey.get(), instance + "\\" + kParameters);
            const std::optional<std::string> name = parameters ? parameters.text("PortName") : std::nullopt;
            if (!name || !samePort(*name, port)) continue;
            const std::optional<DWORD> timer = parameters.number("LatencyTimer");
            return timer ? std::optional<int>(static_cast<int>(*timer)) : std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace ardel
