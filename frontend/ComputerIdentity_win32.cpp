/*
 * Asks Windows for the computer and user names in UTF-16 and returns them as UTF-8, or an empty
 * string when the call fails.
 */
#include <windows.h>

#include "frontend/ComputerIdentity.h"
#include "link/Utf16_win32.h"

namespace ardel {

namespace {
constexpr DWORD kNameLimit = 256;
}

std::string hostName() {
    wchar_t name[kNameLimit + 1] = {};
    DWORD size = kNameLimit;
    if (!GetComputerNameExW(ComputerNameDnsHostname, name, &size)) return {};
    // Here size no longer counts the terminating zero, so it is the name's length.
    return utf16ToUtf8(std::wstring_view(name, size));
}

std::string userName() {
    wchar_t name[kNameLimit + 1] = {};
    DWORD size = kNameLimit + 1;
    if (!GetUserNameW(name, &size)) return {};
    return utf16ToUtf8(name);  // size counts the terminating zero
}

std::string platformName() { return "windows"; }

}  // namespace ardel
