// Shows a window modally over its owner, as the forms' modal dialogs are shown.
#pragma once

#include <windows.h>

namespace ardel::win {

// Disables the owner, shows `window` and dispatches messages until `done` becomes true (the
// window sets it when it is closed), then hides it and gives the owner back. Messages of other
// windows go on, so notifications keep being handled meanwhile. A WM_QUIT ends the loop and is
// posted again for the outer loop.
void runModal(HWND window, HWND owner, const bool& done);

}  // namespace ardel::win
