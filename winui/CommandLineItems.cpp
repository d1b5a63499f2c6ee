/*
 * Asks Windows for two facts about the running process: its arguments, which leave through
 * fromWide, and the folder of its executable, which stays a wide string.
 */
#include "winui/CommandLineItems.h"

#include <windows.h>

#include <shellapi.h>

#include "winui/WideText.h"

namespace ardel::win {

std::vector<std::string> commandLineItems() {
    std::vector<std::string> items;
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!argv) return items;
    for (int i = 1; i < count; ++i) items.push_back(fromWide(argv[i]));
    LocalFree(argv);
    return items;
}

std::wstring programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A length equal to the buffer size means the path was cut off, so the buffer doubles,
        // from 260 to 520 and so on, until the path fits.
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace ardel::win
