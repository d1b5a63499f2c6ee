// The open dialog for update files.
#pragma once

#include <windows.h>

#include <string>

namespace ardel::win {

// No file-type filter; a typed name of a file that does not exist is accepted too. Empty when
// the user cancels.
std::wstring chooseUpdateFile(HWND owner, const std::wstring& initialDir);

}  // namespace ardel::win
