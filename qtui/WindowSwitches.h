// --help and --version of the window program: answered on stdout before any window or display
// is opened, so that they work from a terminal without a desktop (and for help2man).
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace ardel {

// The exit status when one of `args` (program path excluded) is --help/-h or --version/-V;
// nullopt when the window is to open. Everything else is a key:value item for the window.
std::optional<int> answerWindowSwitches(const std::vector<std::string>& args, std::FILE* out);

// After the window library took its own options: the usage-error status and a hint on `err`
// when an option is left that nobody knows; nullopt when there is none.
std::optional<int> refuseUnknownOptions(const std::vector<std::string>& args, std::FILE* err);

}  // namespace ardel
