/*
 * Asks a yes/no question in a task dialog and waits for the answer. The texts are widened into
 * locals first, because the dialog's configuration holds only pointers to them and they must live
 * until the call returns.
 */
#include "winui/Confirm.h"

#include <commctrl.h>

#include "frontend/FormDesign.h"
#include "winui/ControlIds.h"
#include "winui/WideText.h"

namespace ardel::win {

// Custom buttons carry our own texts; the common Yes/No buttons would be the system's translations.
bool askConfirm(HWND owner, const std::string& question) {
    const std::wstring text = toWideLines(question);
    using namespace form_design::confirmation;
    const std::wstring yes = toWide(kYesText), no = toWide(kNoText), caption = toWide(kCaption);
    const TASKDIALOG_BUTTON buttons[] = {{id::Yes, yes.c_str()}, {id::No, no.c_str()}};
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    // The main icon field is a union; the first flag makes the dialog read it as an icon handle,
    // not as a resource name.
    config.dwFlags = TDF_USE_HICON_MAIN | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = caption.c_str();
    config.hMainIcon = LoadIconW(nullptr, IDI_QUESTION);
    config.pszContent = text.c_str();
    config.cButtons = ARRAYSIZE(buttons);
    config.pButtons = buttons;
    config.nDefaultButton = id::Yes;
    int pressed = 0;
    // A dialog that cannot be shown counts as "No", so the caller does not go ahead unasked.
    if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr))) return false;
    return pressed == id::Yes;
}

}  // namespace ardel::win
