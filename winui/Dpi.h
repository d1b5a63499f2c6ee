// Sizes are given at the design resolution of 120 pixels per inch and scaled to a window's own.
#pragma once

#include <windows.h>

namespace ardel::win {

constexpr int kDesignDpi = 120;

inline int scaled(int designPixels, UINT dpi) { return MulDiv(designPixels, static_cast<int>(dpi), kDesignDpi); }

// Each edge scaled on its own, so that controls that touch at design size still touch.
inline RECT scaledRect(int left, int top, int width, int height, UINT dpi) {
    return {scaled(left, dpi), scaled(top, dpi), scaled(left + width, dpi), scaled(top + height, dpi)};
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
