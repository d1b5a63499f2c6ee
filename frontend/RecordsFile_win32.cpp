// Windows: the line appended while LockFileEx holds a byte far beyond any record, then
// FlushFileBuffers. The lock keeps other appenders out without keeping readers from the records.
#include <windows.h>

#include <thread>

#include "frontend/RecordsFile.h"
#include "link/SystemErrorText_win32.h"
#include "link/Utf16_win32.h"

namespace ardel {

namespace {

// LockFileEx is told to fail at once, so the wait is a loop of tries this far apart.
constexpr auto kLockPoll = std::chrono::milliseconds(10);
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;  // the lock byte: no records file grows this far

// Closes the handle on each way out of appendRecordLine; no copies, as two owners would close it
// twice.
class FileHandle {
public:
    explicit FileHandle(HANDLE h) : FHandle(h) {}
    ~FileHandle() {
        if (FHandle != INVALID_HANDLE_VALUE) CloseHandle(FHandle);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE get() const { return FHandle; }

private:
    HANDLE FHandle;
};

std::string failure(const std::string& what, const std::string& file, DWORD error) {
    return what + " \"" + file + "\": " + systemErrorText(error);
}

// Locking and unlocking have to name the same range, so both take the offset from here. The handle
// is synchronous: the OVERLAPPED carries only the position.
OVERLAPPED lockByte() {
    OVERLAPPED at{};
    at.Offset = 0;
    at.OffsetHigh = kLockOffsetHigh;
    return at;
}

// Tries before it looks at the clock, so a limit of zero still gives one try. Any failure of
// LockFileEx counts as locked and is tried again.
bool lockWithin(HANDLE h, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        OVERLAPPED at = lockByte();
        if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(kLockPoll);
    }
}

void unlock(HANDLE h) {
    OVERLAPPED at = lockByte();
    UnlockFileEx(h, 0, 1, 0, &at);
}

bool moveTo(HANDLE h, LONGLONG offset) {
    LARGE_INTEGER to{};
    to.QuadPart = offset;
    return SetFilePointerEx(h, to, nullptr, FILE_BEGIN);
}

// A last line without its line end was torn.
bool endsTorn(HANDLE h, LONGLONG size) {
    char last = '\n';
    DWORD read = 0;
    // Moves the file pointer, so appendLocked sets it again before writing.
    return size > 0 && moveTo(h, size - 1) && ReadFile(h, &last, 1, &read, nullptr) && read == 1 && last != '\n';
}

// Under the lock: at the end, the whole text or nothing.
std::optional<std::string> appendLocked(HANDLE h, const std::string& file, const std::string& line) {
    // Measured under the lock, this size is both where the new text starts and where the file is
    // cut back to.
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size)) return failure("cannot read the size of", file, GetLastError());
    const std::string text = (endsTorn(h, size.QuadPart) ? "\n" : "") + line + "\n";
    DWORD written = 0;
    const bool wrote =
        moveTo(h, size.QuadPart) && WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    if (!wrote || written != text.size()) {
        // A short write reports success and leaves no error code, so a full disk is named.
        // Otherwise the code is fetched here, before moveTo and SetEndOfFile can replace it.
        const DWORD error = wrote ? ERROR_DISK_FULL : GetLastError();
        if (moveTo(h, size.QuadPart)) SetEndOfFile(h);
        return failure("cannot write to", file, error);
    }
    if (!FlushFileBuffers(h)) return failure("cannot write to the disk of", file, GetLastError());
    return std::nullopt;
}

}  // namespace

std::optional<std::string> appendRecordLine(const std::string& file, const std::string& line) {
    // Shared for reading and writing, so that other programs can open the file and wait for the
    // lock instead of failing here.
    const FileHandle h(CreateFileW(utf8ToUtf16(file).c_str(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                   nullptr));
    if (h.get() == INVALID_HANDLE_VALUE) return failure("cannot open", file, GetLastError());
    if (!lockWithin(h.get(), kRecordLockWait)) return "\"" + file + "\" stayed locked by another program for 2 s";
    // The result is kept until the lock is released, on failure too.
    std::optional<std::string> failed = appendLocked(h.get(), file, line);
    unlock(h.get());
    return failed;
}

}  // namespace ardel
