#include "winui/Confirm.h"

#include <commctrl.h>

#include "winui/ControlIds.h"
#include "winui/WideText.h"

namespace ardel::win {

// Custom buttons carry our own texts; the common Yes/No buttons would be the system's translations.
bool askConfirm(HWND owner, const std::string& question) {
    const std::wstring text = toWideLines(question);
    const TASKDIALOG_BUTTON buttons[] = {{id::Yes, L"Yes"}, {id::No, L"No"}};
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    config.dwFlags = TDF_USE_HICON_MAIN | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = L"Confirm";
    config.hMainIcon = LoadIconW(nullptr, IDI_QUESTION);
    config.pszContent = text.c_str();
    config.cButtons = ARRAYSIZE(buttons);
    config.pButtons = buttons;
    config.nDefaultButton = id::Yes;
    int pressed = 0;
    if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr))) return false;
    return pressed == id::Yes;
}

}  // namespace ardel::win
