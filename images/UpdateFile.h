// Update files: eight key=value header lines, then record lines.
#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "TBl3FileHeader.h"
#include "images/InputFile.h"

namespace ardel {

// Conversion and input errors; the message names the file (and the key and value).
class UpdateFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Value of a key=value line, or empty.
std::string splitKeyValue(std::string_view line, std::string_view key);

// Signed 32-bit conversion: leading blanks, sign, $ or 0x hex; throws std::invalid_argument
// or std::out_of_range on anything else.
int32_t strToInt(std::string_view text);

// True for a line that stays in the image: every line but the key=value lines. A line
// starting with ":" is a record line even with a "=" in it (one flipped bit turns '9' into
// '='); as a malformed line it stops the run instead of vanishing from the image.
bool isImageLine(std::string_view line);

// Reads the first eight lines; throws UpdateFileError.
void readFileHeader(const std::string& fileName, TBl3FileHeader& header);

// All lines of the file (CR LF, LF or CR ends a line) that are image lines.
// Throws UpdateFileError on input errors.
std::vector<std::string> loadImageLines(const std::string& fileName);

struct UpdateFileImage {
    TBl3FileHeader header;
    std::vector<std::string> lines;
};

// Header and image lines from one open, so that a pipe or a FIFO reads like a regular file.
// Throws UpdateFileError, also when the file's writer leaves it waiting for waitLimit.
UpdateFileImage readUpdateFile(const std::string& fileName, std::chrono::milliseconds waitLimit = kInputWaitLimit);

}  // namespace ardel
