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

// A character device such as NUL is no console: GetConsoleMode fails there. Windows before 10
// refuses the mode, and the bench prints plain lines.
bool prepareTerminal(std::FILE* out) {
    if (!isTerminal(out)) return false;
    const HANDLE console = consoleOf(out);
    DWORD mode = 0;
    if (!GetConsoleMode(console, &mode)) return false;
    return SetConsoleMode(console, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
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
