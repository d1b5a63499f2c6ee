/*
 * Finds the DPI that applies to a window and makes fonts, system metrics and outer window sizes
 * fit it. The newer DPI functions are looked up by name on first use and their pointers kept in
 * function-local statics; where one is absent, an older call takes its place. Callers get the DPI
 * from windowDpi and pass it on to the functions that calculate sizes.
 */
#include "winui/Dpi.h"

namespace ardel::win {

namespace {

// The per-window DPI functions came with Windows 10 (1607) and 8.1: looked up at run time, so
// that the program starts on Windows 7 too, where the system's DPI holds for every window.
template <typename Function>
Function systemFunction(const wchar_t* module, const char* name) {
    // A module that is already loaded is reused. One loaded here is not released, since the
    // callers keep the pointers found in it.
    HMODULE library = GetModuleHandleW(module);
    if (!library) library = LoadLibraryW(module);
    if (!library) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);

UINT systemDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return static_cast<UINT>(dpi);
}

// Windows 8.1: the DPI of the window's monitor.
UINT monitorDpi(HWND hwnd) {
    static const auto forMonitor = systemFunction<GetDpiForMonitorFn>(L"shcore.dll", "GetDpiForMonitor");
    UINT x = 0, y = 0;
    constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI
    // The 0 returned on failure sends windowDpi on to the system's DPI.
    if (!forMonitor || FAILED(forMonitor(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), kEffectiveDpi, &x, &y)))
        return 0;
    return x;
}

}  // namespace

// Tries the window's own DPI, then the system's, and 96 as the last resort, so the result is not 0
// and can be used for scaling. A null window goes straight to the system's value.
UINT windowDpi(HWND hwnd) {
    static const auto forWindow = systemFunction<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
    UINT dpi = 0;
    if (hwnd) dpi = forWindow ? forWindow(hwnd) : monitorDpi(hwnd);
    if (!dpi) dpi = systemDpi();
    return dpi ? dpi : USER_DEFAULT_SCREEN_DPI;
}

int systemMetric(int index, UINT dpi) {
    static const auto forDpi = systemFunction<GetSystemMetricsForDpiFn>(L"user32.dll", "GetSystemMetricsForDpi");
    return forDpi ? forDpi(index, dpi) : GetSystemMetrics(index);
}

HFONT createFont(const wchar_t* face, int designPixels, UINT dpi) {
    LOGFONTW lf{};
    // The minus sign matters: a positive height would be taken as the cell height, which includes
    // the internal leading, and the letters would come out smaller.
    lf.lfHeight = -scaled(designPixels, dpi);  // character height, as the design gives it
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    // Cuts a longer face name to 31 characters and still ends it with a zero.
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirectW(&lf);
}

namespace {
BOOL CALLBACK setChildFont(HWND child, LPARAM font) {
    SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
    return TRUE;
}
}  // namespace

// WM_SETFONT hands over no ownership: the caller keeps the font and must not delete it while the
// controls still use it.
void applyFont(HWND hwnd, HFONT font) {
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    EnumChildWindows(hwnd, setChildFont, reinterpret_cast<LPARAM>(font));
}

SIZE outerSize(DWORD style, DWORD exStyle, bool hasMenu, int clientWidth, int clientHeight, UINT dpi) {
    static const auto forDpi = systemFunction<AdjustWindowRectExForDpiFn>(L"user32.dll", "AdjustWindowRectExForDpi");
    RECT r{0, 0, clientWidth, clientHeight};
    if (forDpi)
        forDpi(&r, style, hasMenu, exStyle, dpi);
    else
        AdjustWindowRectEx(&r, style, hasMenu, exStyle);  // the system's DPI is every window's there
    // The frame grows outwards from the client area at the origin, so left and top can be
    // negative: a left of -8 and a right of 408 give a width of 416 for a client width of 400.
    return {r.right - r.left, r.bottom - r.top};
}

}  // namespace ardel::win
