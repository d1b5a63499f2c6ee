/*
 * Asks Windows for the running module's path, doubling the buffer until the path fits.
 */
#include "frontend/OwnProgramFile.h"

#include <windows.h>

#include "link/Utf16_win32.h"

namespace ardel {

std::string ownProgramFile() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        // A truncated path returns the full buffer size, so only a smaller n is complete.
        if (n < path.size()) return utf16ToUtf8({path.data(), n});
        path.resize(path.size() * 2);  // cut short: a longer path
    }
}

}  // namespace ardel
