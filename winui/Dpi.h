// Sizes are given in design pixels (frontend/FormDesign.h) and scaled to a window's own DPI by
// the Win32 window's rule.
#pragma once

#include <windows.h>

#include "frontend/FormDesign.h"

namespace ardel::win {

inline int scaled(int designPixels, UINT dpi) { return form_design::scaledToDpi(designPixels, static_cast<int>(dpi)); }

// Each edge scaled on its own, so that controls that touch at design size still touch.
inline RECT scaledRect(const RECT& design, UINT dpi) {
    return {scaled(design.left, dpi), scaled(design.top, dpi), scaled(design.right, dpi), scaled(design.bottom, dpi)};
}

// A design rectangle as left, top, right, bottom.
constexpr RECT designRect(const form_design::DesignRect& r) {
    return {r.left, r.top, r.left + r.width, r.top + r.height};
}

// The window's DPI (per monitor), or the system's before a window exists.
UINT windowDpi(HWND hwnd);

// GetSystemMetrics at `dpi` where Windows knows per-monitor metrics, else the system's.
int systemMetric(int index, UINT dpi);

// A font of `designPixels` character height at the design resolution.
HFONT createFont(const wchar_t* face, int designPixels, UINT dpi);

// Sets the font of the window and of all its descendants.
void applyFont(HWND hwnd, HFONT font);

// The outer size of a window of the given style whose client area is `clientWidth` x
// `clientHeight` (a menu bar, when there is one, lies outside the client area).
SIZE outerSize(DWORD style, DWORD exStyle, bool hasMenu, int clientWidth, int clientHeight, UINT dpi);

}  // namespace ardel::win
