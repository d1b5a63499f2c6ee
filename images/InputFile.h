// The bytes of a file, a pipe or a FIFO, read through one open. A source that stops
// delivering (no writer, a stalled writer) ends with an error instead of a hang.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

namespace ardel {

// Why the input cannot be read; the caller adds the file's name.
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Longest wait for a FIFO's writer to write, or for a writer to go on writing.
constexpr std::chrono::milliseconds kInputWaitLimit{30000};

class InputFile {
public:
    // Opens without waiting for a writer. Throws InputError.
    InputFile(const std::string& fileName, std::chrono::milliseconds waitLimit);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Up to `size` bytes; 0 at the end. Throws InputError on a read error and when no
    // byte arrives within the wait limit.
    std::size_t read(char* buffer, std::size_t size);

private:
    struct Handle;
    std::unique_ptr<Handle> FHandle;
    std::chrono::milliseconds FWaitLimit;
};

}  // namespace ardel
