// Where a top-level window's frame is seen. Windows 10 and later draw part of the border
// invisibly; windows placed against each other must line up by what is seen.
#pragma once

#include <windows.h>

namespace ardel::win {

RECT visibleBounds(HWND hwnd);

// The outer rectangle of the window as it is shown, or, while it is minimized or maximized,
// as it will be once restored.
RECT restoredBounds(HWND hwnd);

// Moves the window so that its visible top-left corner lands on `p`; false when it is there already.
bool moveVisibleTo(HWND hwnd, POINT p);

// Makes the window's visible width `width`, keeping its height.
void setVisibleWidth(HWND hwnd, int width);

}  // namespace ardel::win
