#include <cstdio>
#include <string>
#include <vector>

#include <windows.h>

#include "CliProgram.h"
#include "link/Utf16_win32.h"

// The wide command line, kept as UTF-8 inside; a console shows that output as UTF-8 too while
// the program runs.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(ardel::utf16ToUtf8(argv[i]));
    const UINT consoleCodePage = GetConsoleOutputCP();
    if (consoleCodePage) SetConsoleOutputCP(CP_UTF8);
    const int status = ardel::cli::runCli(arguments);
    std::fflush(stdout);
    std::fflush(stderr);
    if (consoleCodePage) SetConsoleOutputCP(consoleCodePage);
    return status;
}
