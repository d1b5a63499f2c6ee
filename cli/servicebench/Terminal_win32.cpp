#include "cli/servicebench/Terminal.h"

#include <conio.h>
#include <io.h>
#include <windows.h>

namespace ardel::cli::bench {

namespace {

constexpr int kDefaultColumns = 80;

HANDLE consoleOf(std::FILE* out) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(out))); }

}  // namespace

bool isTerminal(std::FILE* out) { return _isatty(_fileno(out)) != 0; }

// Whether the console acted on a sequence instead of showing it: a reset of the text attributes
// moves the cursor only where it is shown as it is. What was shown is cleared again.
bool consoleTakesSequences(HANDLE console) {
    CONSOLE_SCREEN_BUFFER_INFO before{}, after{};
    if (!GetConsoleScreenBufferInfo(console, &before)) return false;
    static constexpr char kReset[] = "\x1b[0m";
    DWORD written = 0;
    WriteConsoleA(console, kReset, sizeof kReset - 1, &written, nullptr);
    if (!GetConsoleScreenBufferInfo(console, &after)) return false;
    if (after.dwCursorPosition.X == before.dwCursorPosition.X && after.dwCursorPosition.Y == before.dwCursorPosition.Y)
        return true;
    DWORD cleared = 0;
    FillConsoleOutputCharacterA(console, ' ', sizeof kReset - 1, before.dwCursorPosition, &cleared);
    SetConsoleCursorPosition(console, before.dwCursorPosition);
    return false;
}

// A character device such as NUL is no console: GetConsoleMode fails there. Windows before 10
// refuses the mode, and Wine's console takes it but shows the sequences: the bench prints plain
// lines there.
bool prepareTerminal(std::FILE* out) {
    if (!isTerminal(out)) return false;
    const HANDLE console = consoleOf(out);
    DWORD mode = 0;
    if (!GetConsoleMode(console, &mode)) return false;
    if (!SetConsoleMode(console, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) return false;
    std::fflush(out);
    if (consoleTakesSequences(console)) return true;
    SetConsoleMode(console, mode);
    return false;
}

// The window's width, not the buffer's, which is often wider than what is seen.
int terminalColumns(std::FILE* out) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(consoleOf(out), &info)) return kDefaultColumns;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

void waitForKey(std::FILE* out) {
    std::fputs("Press a key to close this window.\n", out);
    std::fflush(out);
    const int key = _getch();
    if (key == 0 || key == 0xE0) _getch();  // a function or arrow key comes as two codes
}

}  // namespace ardel::cli::bench
