/*
 * Converts between UTF-8 and the UTF-16 of Windows through the link layer's functions, and reads a
 * window's text.
 */
#include "winui/WideText.h"

#include <windows.h>

#include "link/Utf16_win32.h"

namespace ardel::win {

std::wstring toWide(std::string_view text) { return utf8ToUtf16(text); }

std::wstring toWideLines(std::string_view text) {
    std::wstring out;
    for (wchar_t c : toWide(text)) {
        // A CR is added only where none stands before the LF, so an existing CR LF is not given a
        // second one.
        if (c == L'\n' && (out.empty() || out.back() != L'\r')) out += L'\r';
        out += c;
    }
    return out;
}

std::string fromWide(std::wstring_view text) { return utf16ToUtf8(text); }

}  // namespace ardel::win

namespace ardel::win {

std::wstring windowText(HWND hwnd) {
    // The extra place is for the terminating zero; the count that GetWindowTextW returns leaves it
    // out, so the resize drops it again.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace ardel::win
