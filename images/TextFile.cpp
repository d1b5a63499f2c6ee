#include "images/TextFile.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "images/UpdateFile.h"

namespace ardel {

TextFile::TextFile(std::string fileName) : FsFileName(std::move(fileName)) {
    // Binary mode: the line ends are ours to interpret, on every platform.
    FhFile.reset(std::fopen(FsFileName.c_str(), "rb"));
    if (!FhFile) throw UpdateFileError(describe(std::string("cannot open: ") + std::strerror(errno)));
}

std::string TextFile::describe(const std::string& what) const { return what + " (file " + FsFileName + ")"; }

int TextFile::get() {
    errno = 0;
    int c = std::fgetc(FhFile.get());
    if (c == EOF) {
        if (std::ferror(FhFile.get())) throw UpdateFileError(describe(std::string("cannot read: ") + std::strerror(errno)));
        return EOF;
    }
    ++FnConsumed;
    return c;
}

bool TextFile::readLine(std::string& line, std::size_t maxLength) {
    line.clear();
    int c = get();
    if (c == EOF) return false;
    ++FnLine;
    for (; c != EOF && c != '\n'; c = get()) {
        if (c == '\r') {
            int next = get();
            if (next != '\n' && next != EOF) {
                std::ungetc(next, FhFile.get());
                --FnConsumed;
            }
            break;
        }
        if (line.size() == maxLength)
            throw UpdateFileError(describe("line " + std::to_string(FnLine) + " is longer than " + std::to_string(maxLength) + " characters"));
        line += static_cast<char>(c);
    }
    return true;
}

}  // namespace ardel
