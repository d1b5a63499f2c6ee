// The user's base folders on Linux as the XDG base-directory rules name them.
#pragma once

#include <filesystem>

namespace ardel {

// $<variable> when it is absolute, else $HOME/<underHome>; empty when neither is set.
std::filesystem::path xdgBaseFolder(const char* variable, const std::filesystem::path& underHome);

}  // namespace ardel
