// Line-by-line reading of an 8-bit text file with CR LF, LF or CR line ends.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace ardel {

class TextFile {
public:
    // Throws UpdateFileError naming the file when it cannot be opened.
    explicit TextFile(std::string fileName);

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
    int get();

    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::string FsFileName;
    std::unique_ptr<std::FILE, Closer> FhFile;
    std::size_t FnConsumed = 0;
    std::size_t FnLine = 0;
};

}  // namespace ardel
