/*
 * Attaches a tooltip to the status bar and changes its text later. The tooltip control recognises
 * a tool by its owner and id, which toolFor fills in for both functions, so setStatusHint must be
 * given the same two windows as createStatusHint.
 */
#include "winui/StatusHint.h"

#include <commctrl.h>

namespace ardel::win {

namespace {
TOOLINFOW toolFor(HWND owner, HWND statusBar, const wchar_t* text) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The id is a window handle here, and the tooltip subclasses that window to see the mouse
    // itself, so no mouse messages have to be relayed to it.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = owner;
    tool.uId = reinterpret_cast<UINT_PTR>(statusBar);
    tool.lpszText = const_cast<wchar_t*>(text);
    return tool;
}
}  // namespace

HWND createStatusHint(HWND owner, HWND statusBar) {
    const HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    TOOLINFOW tool = toolFor(owner, statusBar, L"");
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    return tip;
}

// An empty hint shows no tooltip at all.
void setStatusHint(HWND tip, HWND owner, HWND statusBar, const std::wstring& text) {
    TOOLINFOW tool = toolFor(owner, statusBar, text.c_str());
    SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tip, TTM_ACTIVATE, text.empty() ? FALSE : TRUE, 0);
}

}  // namespace ardel::win
