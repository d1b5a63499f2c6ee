// What the three programs print after a wrong option: the problem and where to look, in two
// lines, instead of the whole usage.
#pragma once

#include <string>
#include <string_view>

namespace ardel {

constexpr int kUsageErrorStatus = 2;

inline std::string usageHint(std::string_view program, std::string_view problem) {
    std::string text(program);
    text += ": ";
    text += problem;
    text += "\nTry '";
    text += program;
    text += " --help'.\n";
    return text;
}

}  // namespace ardel
