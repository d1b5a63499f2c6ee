/*
 * Answers the bench's questions about its terminal through isatty, the TERM variable and a
 * window-size ioctl. It also holds the window open until a key comes, for which it changes the
 * terminal's input mode and then puts it back.
 */
#include "cli/servicebench/Terminal.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace ardel::cli::bench {

namespace {
constexpr int kDefaultColumns = 80;
}

bool isTerminal(std::FILE* out) { return isatty(fileno(out)) != 0; }

bool prepareTerminal(std::FILE* out) {
    const char* term = std::getenv("TERM");
    // An unset TERM still counts as able to redraw; only "dumb" rules a terminal out.
    return isTerminal(out) && !(term && std::strcmp(term, "dumb") == 0);
}

int terminalColumns(std::FILE* out) {
    winsize size{};
    if (ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return kDefaultColumns;
}

// One key, without Enter, where stdin is a terminal; else the end of a line.
void waitForKey(std::FILE* out) {
    std::fputs("Press a key to close this window.\n", out);
    std::fflush(out);
    termios saved{};
    const bool raw = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (raw) {
        termios keys = saved;
        // Without ICANON a read returns before Enter is pressed; without ECHO the key is not
        // shown.
        keys.c_lflag &= ~(ICANON | ECHO);
        keys.c_cc[VMIN] = 1;
        keys.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &keys);
    }
    char c = 0;
    // In raw mode one byte ends the loop. Otherwise it reads on to a newline, and end of input or
    // an error ends it too.
    while (::read(STDIN_FILENO, &c, 1) == 1 && !raw && c != '\n') {
    }
    if (raw) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

}  // namespace ardel::cli::bench
