/*
 * Shows the system's open dialog and returns the chosen path; a cancelled dialog and a failed one
 * both give an empty string.
 */
#include "winui/OpenDialog.h"

#include <commdlg.h>

namespace ardel::win {

std::wstring chooseUpdateFile(HWND owner, const std::wstring& initialDir) {
    // The zero in front means that no file name is offered at first.
    std::wstring name(32768, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = static_cast<DWORD>(name.size());
    ofn.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
    ofn.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameW(&ofn)) return {};
    // Cuts the buffer to the path's real length.
    name.resize(wcslen(name.c_str()));
    return name;
}

}  // namespace ardel::win
