// window_driver.exe: works ardel33-update.exe as a user would, under Wine, against the
// simulator. Usage: window_driver CASE --program EXE --port COMn --firmware FILE --access N
// Prints "SHOT stage" and waits for a line on stdin whenever a screenshot is due, and "DONE"
// at the end; exit status 0 only when every check held.
#include <cstdio>
#include <cwchar>
#include <map>
#include <string>

#include "Cases.h"
#include "Probe.h"

int wmain(int argc, wchar_t** argv) {
    using namespace ardel::wintest;
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_driver CASE --program EXE --port COMn --firmware FILE --access N\n");
        return 2;
    }
    CaseSetup setup;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::wstring key = argv[i], value = argv[i + 1];
        if (key == L"--program")
            setup.program = value;
        else if (key == L"--port")
            setup.port = value;
        else if (key == L"--firmware")
            setup.firmware = value;
        else if (key == L"--access")
            setup.access = std::wcstoul(value.c_str(), nullptr, 10);
    }
    const std::map<std::wstring, void (*)(const CaseSetup&)> cases = {
        {L"update", updateCase},   {L"cancel", cancelCase}, {L"close", closeCase},
        {L"restart", restartCase}, {L"intern", internCase}, {L"keys", keysCase},
        {L"minimize", minimizeCase}, {L"end-session", endSessionCase},
        {L"unicode-file", unicodeFileCase},
        {L"unplug", unplugCase},
    };
    const auto found = cases.find(argv[1]);
    if (found == cases.end()) {
        std::fprintf(stderr, "unknown case %ls\n", argv[1]);
        return 2;
    }
    found->second(setup);
    // The harness stops reading here: Wine's desktop process, started along with the program,
    // holds on to this output until the Wine server ends.
    std::printf("DONE\n");
    std::fflush(stdout);
    return failures() == 0 ? 0 : 1;
}
