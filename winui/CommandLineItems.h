// The program's command line as the start-up settings read it.
#pragma once

#include <string>
#include <vector>

namespace ardel::win {

// The items after the program path, each in the system code page.
std::vector<std::string> commandLineItems();

// The folder the program file lies in; the open dialog starts there.
std::wstring programFolder();

}  // namespace ardel::win
