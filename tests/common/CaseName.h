// A readable test name from a case's description: every character GoogleTest does not allow
// in a name becomes '_'.
#pragma once

#include <cctype>
#include <string>

namespace ardel::test {

inline std::string caseName(std::string text) {
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return text;
}

}  // namespace ardel::test
