// Line-by-line reading of an 8-bit text file with CR LF, LF or CR line ends.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "images/InputFile.h"

namespace ardel {

class TextFile {
public:
    // Throws UpdateFileError naming the file when it cannot be opened. waitLimit: see InputFile.
    explicit TextFile(std::string fileName, std::chrono::milliseconds waitLimit = kInputWaitLimit);

    // Next line without its line end; false at the end of the file. A line break at the
    // very end adds no line. Throws UpdateFileError on an input error or when the line
    // has more than maxLength characters.
    bool readLine(std::string& line, std::size_t maxLength);

    // Bytes consumed so far, line ends included.
    std::size_t consumed() const { return FnConsumed; }
    const std::string& fileName() const { return FsFileName; }

    // Error text "<what> (file <name>)".
    std::string describe(const std::string& what) const;

private:
    static constexpr int kEnd = -1;
    int peek();  // the next byte, kEnd at the end
    int get();

    std::string FsFileName;
    std::unique_ptr<InputFile> FInput;
    std::vector<char> FBuffer;
    std::size_t FnBufferPos = 0;
    std::size_t FnBufferEnd = 0;
    std::size_t FnConsumed = 0;
    std::size_t FnLine = 0;
};

}  // namespace ardel
