// Texts cross between the engine's strings, UTF-8, and the window's wide strings; the serial
// layer and the file reader take UTF-8 names too.
#pragma once

#include <string>
#include <string_view>

namespace ardel::win {

std::wstring toWide(std::string_view text);
std::string fromWide(std::wstring_view text);
// As toWide, with every line break as CR LF, which the multi-line edit box needs.
std::wstring toWideLines(std::string_view text);

}  // namespace ardel::win

#include <windows.h>

namespace ardel::win {

std::wstring windowText(HWND hwnd);

}  // namespace ardel::win
