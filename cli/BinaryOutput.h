// Output written byte for byte: on Windows the C runtime would turn "\n" into "\r\n" on a text
// stream, and CR LF into CR CR LF.
#pragma once

#include <cstdio>

namespace ardel::cli {

void setBinaryMode(std::FILE* stream);

}  // namespace ardel::cli
