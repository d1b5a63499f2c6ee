/*
 * Builds the default records path from the user's local application data folder and reads a chosen
 * path from the registry. Both work in UTF-16 and convert to UTF-8 at the end; an empty string
 * means there is none.
 */
#include <windows.h>
#include <shlobj.h>

#include <vector>

#include "frontend/RecordsPlace.h"
#include "link/Utf16_win32.h"

namespace ardel {

namespace {

constexpr const wchar_t* kSettingsKey = L"Software\\Tavenor\\Ardel";
constexpr const char* kRecordsFile = "\\ardel33-update\\records.jsonl";

// The environment's LOCALAPPDATA, as the user's processes see it; the shell's folder without it.
std::wstring localAppData() {
    wchar_t value[MAX_PATH + 1] = {};
    const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", value, MAX_PATH + 1);
    // On success n is the length without the closing zero; when the buffer is too small it is the
    // size needed, above MAX_PATH, and the shell is asked.
    if (n > 0 && n <= MAX_PATH) return std::wstring(value, n);
    wchar_t folder[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) return folder;
    return {};
}

// %NAME% in a REG_EXPAND_SZ value.
std::wstring expanded(const std::wstring& text) {
    const DWORD size = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (size == 0) return text;
    std::wstring out(size, L'\0');
    ExpandEnvironmentStringsW(text.c_str(), out.data(), size);
    // The size counted the closing zero, which a std::wstring holds by itself.
    out.resize(size - 1);
    return out;
}

}  // namespace

std::string defaultRecordsFile() {
    const std::wstring folder = localAppData();
    return folder.empty() ? std::string() : utf16ToUtf8(folder) + kRecordsFile;
}

// Read as UTF-16, so that a folder named outside the ANSI code page stays whole.
std::string recordsFileSetting() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    DWORD type = 0, size = 0;
    std::wstring value;
    // The first query only asks for type and size.
    if (RegQueryValueExW(key, L"records", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && size >= sizeof(wchar_t)) {
        // size is in bytes: 10 give 5 characters, plus one zero for a value stored without its
        // own.
        std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
        if (RegQueryValueExW(key, L"records", nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
            ERROR_SUCCESS)
            value = data.data();
    }
    RegCloseKey(key);
    return utf16ToUtf8(type == REG_EXPAND_SZ ? expanded(value) : value);
}

}  // namespace ardel
