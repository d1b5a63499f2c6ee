#include "uWinTools1V4.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdlib>
#include <cstring>
#else
#include "frontend/SettingsFile.h"
#endif

namespace ardel {

namespace {

constexpr size_t kMaxParamValue = 1000;

// Only the ASCII letters fold; every other byte, system code page included, compares exactly.
char foldAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// At most `count` characters of UTF-8 text; a character is never cut in two.
std::string utf8Prefix(std::string_view text, size_t count) {
    size_t characters = 0;
    size_t end = 0;
    for (; end < text.size(); ++end) {
        const bool continuation = (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80;
        if (continuation) continue;
        if (characters == count) break;
        ++characters;
    }
    return std::string(text.substr(0, end));
}

bool startsWithKey(std::string_view item, std::string_view key) {
    if (item.size() <= key.size()) return false;
    for (size_t i = 0; i < key.size(); ++i)
        if (foldAsciiLetter(item[i]) != foldAsciiLetter(key[i])) return false;
    return true;
}

#ifdef _WIN32
bool readInternValue(long& value) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tavenor\\Ardel", 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    char data[64] = {};
    DWORD size = sizeof data - 1;
    DWORD type = 0;
    bool ok = RegQueryValueExA(key, "intern", nullptr, &type, reinterpret_cast<BYTE*>(data), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    if (!ok) return false;
    if (type == REG_DWORD && size == sizeof(DWORD)) {
        DWORD dw = 0;
        memcpy(&dw, data, sizeof dw);
        value = static_cast<long>(dw);
        return true;
    }
    if (type == REG_SZ) {
        data[size < sizeof data ? size : sizeof data - 1] = '\0';
        char* end = nullptr;
        value = std::strtol(data, &end, 10);
        return end != data && *end == '\0';
    }
    return false;
}
#else
// The same setting where Qt's settings class kept it: ~/.config/Tavenor/Ardel.conf.
bool readInternValue(long& value) {
    const std::optional<std::string> stored = readGeneralValue(userSettingsFile("Tavenor", "Ardel"), "intern");
    const std::optional<long> number = stored ? parseDecimal(*stored) : std::nullopt;
    if (!number) return false;
    value = *number;
    return true;
}
#endif

}  // namespace

std::string getParamValue(const std::vector<std::string>& items, std::string_view key, std::string_view def) {
    for (const std::string& item : items)
        if (startsWithKey(item, key)) return utf8Prefix(std::string_view(item).substr(key.size()), kMaxParamValue);
    return std::string(def);
}

int internAccessNumber() { return ARDEL_INTERN_ACCESS; }

bool isInternMode() {
    long value = 0;
    return readInternValue(value) && value == internAccessNumber();
}

StartupSettings applyCommandLine(const std::vector<std::string>& items, bool internMode) {
    StartupSettings s;
    s.internMode = internMode;
    s.FileMode = internMode ? 1 : 0;
    auto is = [&](std::string_view key, std::string_view value) { return getParamValue(items, key, "") == value; };
    if (internMode) {
        if (is("cc:", "-")) s.options.CheckUpdateClass = false;
        if (is("cf:", "-")) s.options.CheckDeviceClass = false;
        if (is("cp:", "-")) s.options.CheckPlatform = false;
    }
    if (is("mf:", "+")) s.ClearsMeasurements = true;
    if (is("mf:", "-")) s.ClearsMeasurements = false;
    if (internMode && is("f:", "+")) s.FileMode = 2;
    s.port = getParamValue(items, "port:", "");
    s.note = getParamValue(items, "note:", "");
    return s;
}

StartupSettings readStartupSettings(const std::vector<std::string>& items, const std::function<bool()>& internMode) {
    return applyCommandLine(items, internMode && internMode());
}

}  // namespace ardel
