// Update files: eight key=value header lines, then record lines.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "TBl3FileHeader.h"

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

// Reads the first eight lines; throws UpdateFileError.
void readFileHeader(const std::string& fileName, TBl3FileHeader& header);

// All lines of the file (CR LF, LF or CR ends a line), without those containing "=".
// Throws UpdateFileError on input errors.
std::vector<std::string> loadImageLines(const std::string& fileName);

}  // namespace ardel
