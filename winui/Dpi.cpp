#include "winui/Dpi.h"

namespace ardel::win {

UINT windowDpi(HWND hwnd) {
    const UINT dpi = hwnd ? GetDpiForWindow(hwnd) : GetDpiForSystem();
    return dpi ? dpi : USER_DEFAULT_SCREEN_DPI;
}

HFONT createFont(const wchar_t* face, int designPixels, UINT dpi) {
    LOGFONTW lf{};
    lf.lfHeight = -scaled(designPixels, dpi);  // character height, as the design gives it
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirectW(&lf);
}

namespace {
BOOL CALLBACK setChildFont(HWND child, LPARAM font) {
    SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
    return TRUE;
}
}  // namespace

void applyFont(HWND hwnd, HFONT font) {
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    EnumChildWindows(hwnd, setChildFont, reinterpret_cast<LPARAM>(font));
}

SIZE outerSize(DWORD style, DWORD exStyle, bool hasMenu, int clientWidth, int clientHeight, UINT dpi) {
    RECT r{0, 0, clientWidth, clientHeight};
    AdjustWindowRectExForDpi(&r, style, hasMenu, exStyle, dpi);
    return {r.right - r.left, r.bottom - r.top};
}

}  // namespace ardel::win
