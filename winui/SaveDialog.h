// The save dialog for the service records' CSV.
#pragma once

#include <windows.h>

#include <string>

namespace ardel::win {

// Offers `suggestedName`, adds ".csv" to a name typed without an extension and asks before
// replacing a file. Empty when the user cancels.
std::wstring chooseCsvFile(HWND owner, const std::wstring& suggestedName);

}  // namespace ardel::win
