/*
 * Splits the bytes of an InputFile into lines through a buffer. readLine takes single bytes with
 * get, which consumes and counts what peek shows; peek alone refills the buffer, once every byte
 * in it is used. Input errors leave as UpdateFileError with the file's name added.
 */
#include "images/TextFile.h"

#include <utility>

#include "images/UpdateFile.h"

namespace ardel {

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
}  // namespace

TextFile::TextFile(std::string fileName, std::chrono::milliseconds waitLimit)
    : FsFileName(std::move(fileName)), FBuffer(kBufferSize) {
    // Read as bytes: the line ends are ours to interpret, on every platform.
    try {
        FInput = std::make_unique<InputFile>(FsFileName, waitLimit);
    } catch (const InputError& e) {
        throw UpdateFileError(describe(e.what()));
    }
}

std::string TextFile::describe(const std::string& what) const { return what + " (file " + FsFileName + ")"; }

int TextFile::peek() {
    if (FnBufferPos == FnBufferEnd) {
        try {
            FnBufferEnd = FInput->read(FBuffer.data(), FBuffer.size());
        } catch (const InputError& e) {
            throw UpdateFileError(describe(e.what()));
        }
        FnBufferPos = 0;
        if (FnBufferEnd == 0) return kEnd;
    }
    // Through unsigned char a byte 0xFF becomes 255 and cannot be taken for kEnd, which is -1.
    return static_cast<unsigned char>(FBuffer[FnBufferPos]);
}

int TextFile::get() {
    const int c = peek();
    if (c != kEnd) {
        ++FnBufferPos;
        ++FnConsumed;
    }
    return c;
}

bool TextFile::readLine(std::string& line, std::size_t maxLength) {
    line.clear();
    int c = get();
    if (c == kEnd) return false;
    ++FnLine;
    for (; c != kEnd && c != '\n'; c = get()) {
        if (c == '\r') {
            // Peeking first makes CR LF one line end, while a lone CR leaves the next line's first
            // byte unread.
            if (peek() == '\n') get();
            break;
        }
        // Tested before appending, so a line of exactly maxLength characters passes.
        if (line.size() == maxLength)
            throw UpdateFileError(describe("line " + std::to_string(FnLine) + " is longer than " +
                                           std::to_string(maxLength) + " characters"));
        line += static_cast<char>(c);
    }
    return true;
}

}  // namespace ardel
