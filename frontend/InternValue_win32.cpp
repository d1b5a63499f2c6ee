/*
 * Looks the setting up under the current user's key and accepts it either as a binary DWORD or as
 * decimal text; other types count as missing.
 */
#include "frontend/InternValue.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace ardel {

bool readInternValue(long& value) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tavenor\\Ardel", 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    char data[64] = {};
    // One byte is held back for the terminator; a longer value makes the query fail.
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
        // A registry string may be stored without its terminating null.
        data[size < sizeof data ? size : sizeof data - 1] = '\0';
        char* end = nullptr;
        value = std::strtol(data, &end, 10);
        // At least one digit and nothing after the number: "12" passes, "12x" and an empty text do
        // not.
        return end != data && *end == '\0';
    }
    return false;
}

}  // namespace ardel
