// Windows hands a program one command line, which its runtime splits into arguments again: each
// argument quoted so that it comes back as it was (the rules of CommandLineToArgvW).
#pragma once

#include <string>
#include <vector>

namespace ardel::cli::bench {

// Program and arguments in UTF-8, the line in UTF-16.
std::wstring commandLineOf(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace ardel::cli::bench
