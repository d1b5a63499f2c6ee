// The system's own text for a Windows error code, as UTF-8 without its closing period.
#pragma once

#include <windows.h>

#include <string>

#include "link/Utf16_win32.h"

namespace ardel {

inline std::string systemErrorText(DWORD err) {
    wchar_t buffer[512] = {};
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, err, 0, buffer,
                                   ARRAYSIZE(buffer), nullptr);
    std::string text = utf16ToUtf8({buffer, n});
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) text.pop_back();
    return text;
}

}  // namespace ardel
