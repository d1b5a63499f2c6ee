// ardel33-cli: the updater's run loop on the command line. The entry point of each system
// (main_posix.cpp, main_win32.cpp) hands it the arguments as UTF-8.
#pragma once

#include <string>
#include <vector>

namespace ardel::cli {

// The program's arguments without its own name; the exit status.
int runCli(const std::vector<std::string>& arguments);

}  // namespace ardel::cli
