// Keys as a person types them: real input, which Windows delivers to the window that has the
// keyboard focus through its program's message queue (and its dialog manager), with the key
// state that Shift+Tab needs; and a click, delivered in order after the keys before it. Nothing
// is sent to a window procedure directly.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

namespace ardel::wintest {

// Brings the program's window to the front, as a click on its task-bar button does.
bool bringForward(HWND window);
// Presses the keys in order and releases them in reverse: {VK_SHIFT, VK_TAB} is Shift+Tab.
void pressKeys(std::initializer_list<WORD> chord);
// The window with the keyboard focus in the thread that owns `window`.
HWND focusIn(HWND window);
std::string keyName(std::initializer_list<WORD> chord);
// Moves the mouse to `screen` and presses and releases its left button there.
void clickAt(POINT screen);

}  // namespace ardel::wintest
