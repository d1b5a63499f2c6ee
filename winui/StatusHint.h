// The status bar's hint: its text again, as a tooltip over the bar.
#pragma once

#include <windows.h>

#include <string>

namespace ardel::win {

HWND createStatusHint(HWND owner, HWND statusBar);
void setStatusHint(HWND tip, HWND owner, HWND statusBar, const std::wstring& text);

}  // namespace ardel::win
