// The serial line's time-outs, in one table. They are the port's comm time-outs as the logger's
// protocol was built on them (read total = 1 ms per requested byte + 200 ms, no interval limit;
// write total = 1 ms per byte + 0 ms): the retries of frames and record lines count a read that
// they cut short as a failed attempt, and the logger's answers come well inside them.
#pragma once

#include <cstddef>

namespace ardel::line_timing {

// A read of n bytes ends when they are there or after n * kReadMsPerByte + kReadSlackMs.
constexpr int kReadMsPerByte = 1;
constexpr int kReadSlackMs = 200;
// The Win32 driver's write time-out (WriteTotalTimeoutMultiplier and ...Constant).
constexpr int kWriteMsPerByte = 1;
constexpr int kWin32WriteSlackMs = 0;
// A POSIX write waits for room in the output queue itself, where the Win32 driver takes the
// bytes into its own 1000-byte queue at once: it gets the read's slack beyond 1 ms per byte,
// in which a queue still full of an earlier request drains.
constexpr int kPosixWriteSlackMs = kReadSlackMs;

}  // namespace ardel::line_timing

namespace ardel {

// Read time-out of a request for `count` bytes.
constexpr int readTimeoutMs(size_t count) {
    return static_cast<int>(count) * line_timing::kReadMsPerByte + line_timing::kReadSlackMs;
}

// Write time-out of `count` bytes on POSIX; the Win32 driver keeps its own (uRS232_win32.cpp).
constexpr int posixWriteTimeoutMs(size_t count) {
    return static_cast<int>(count) * line_timing::kWriteMsPerByte + line_timing::kPosixWriteSlackMs;
}

}  // namespace ardel
