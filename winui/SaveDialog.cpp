/*
 * Shows the system's save dialog and returns the chosen path; a cancelled dialog and a failed one
 * both give an empty string.
 */
#include "winui/SaveDialog.h"

#include <commdlg.h>

namespace ardel::win {

std::wstring chooseCsvFile(HWND owner, const std::wstring& suggestedName) {
    std::wstring name(32768, L'\0');
    // Replaces as many zeros as the name has characters, so the buffer keeps its size and the next
    // zero ends the name. The name must be shorter than the buffer.
    name.replace(0, suggestedName.size(), suggestedName);
    // Pairs of label and pattern, each ended by a zero; the literal's own final zero closes the
    // list.
    static constexpr wchar_t kFilter[] = L"CSV files (*.csv)\0*.csv\0All files (*.*)\0*.*\0";
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = kFilter;
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = static_cast<DWORD>(name.size());
    ofn.lpstrDefExt = L"csv";
    ofn.Flags =
        OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
    if (!GetSaveFileNameW(&ofn)) return {};
    name.resize(wcslen(name.c_str()));
    return name;
}

}  // namespace ardel::win
