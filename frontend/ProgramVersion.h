// What --version prints: the same wording for the window, ardel33-cli and ardel33-sim.
#pragma once

#include <string>
#include <string_view>

namespace ardel {

// The build's version number (the CMake project version).
std::string_view programVersion();

// "<program> <version>" on one line; the first line is what help2man reads.
std::string versionText(std::string_view program);

// The same, followed by one line per embedded firmware image the updater can install.
std::string updaterVersionText(std::string_view program);

}  // namespace ardel
