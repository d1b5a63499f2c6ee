// The driver's cases: each starts ardel33-update.exe, works it as a user would and checks
// what it shows. The harness script has the simulator ready on the port beforehand.
#pragma once

#include <string>

namespace ardel::wintest {

struct CaseSetup {
    std::wstring program;      // ardel33-update.exe
    std::wstring port;         // the simulator's port, e.g. COM5
    std::wstring firmware;     // the update file, for "File version"
    unsigned long access = 0;  // the internal-mode access number
};

// Each returns when done; failed checks are counted by Probe.
void updateCase(const CaseSetup& setup);
void cancelCase(const CaseSetup& setup);
void closeCase(const CaseSetup& setup);
void restartCase(const CaseSetup& setup);
void internCase(const CaseSetup& setup);
void keysCase(const CaseSetup& setup);
void minimizeCase(const CaseSetup& setup);
void endSessionCase(const CaseSetup& setup);
void unicodeFileCase(const CaseSetup& setup);
void unplugCase(const CaseSetup& setup);

}  // namespace ardel::wintest
