/*
 * Switches a stream to untranslated output, flushing earlier text first.
 */
#include "BinaryOutput.h"

#include <fcntl.h>
#include <io.h>

namespace ardel::cli {

void setBinaryMode(std::FILE* stream) {
    std::fflush(stream);
    _setmode(_fileno(stream), _O_BINARY);
}

}  // namespace ardel::cli
