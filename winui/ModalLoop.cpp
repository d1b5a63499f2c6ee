#include "winui/ModalLoop.h"

namespace ardel::win {

void runModal(HWND window, HWND owner, const bool& done) {
    const bool ownerEnabled = owner && IsWindowEnabled(owner);
    if (ownerEnabled) EnableWindow(owner, FALSE);
    ShowWindow(window, SW_SHOW);
    SetActiveWindow(window);
    MSG msg;
    while (!done) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!IsDialogMessageW(window, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // The owner first, so that activation returns to it when the window disappears.
    if (ownerEnabled) EnableWindow(owner, TRUE);
    ShowWindow(window, SW_HIDE);
}

}  // namespace ardel::win
