// The confirmation question: title "Confirm", buttons "Yes" and "No" whatever the system's language.
#pragma once

#include <windows.h>

#include <string>

namespace ardel::win {

// True only when the user answers "Yes".
bool askConfirm(HWND owner, const std::string& question);

}  // namespace ardel::win
