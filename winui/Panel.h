// A plain container for controls, as the forms' panels are: it hands its controls' commands
// and notifications on to the window it lies in.
#pragma once

#include <windows.h>

namespace ardel::win {

HWND createPanel(HWND parent, int id, const RECT& r);

}  // namespace ardel::win
