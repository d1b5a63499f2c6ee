#include "BinaryOutput.h"

namespace ardel::cli {

void setBinaryMode(std::FILE*) {}  // POSIX streams are binary

}  // namespace ardel::cli
