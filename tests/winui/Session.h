// What every case needs around the program: the registry as the case wants it (serial device
// map, internal mode), the program started, and a look at its idle state.
#pragma once

#include <memory>
#include <string>

#include "tests/common/RegistryValue_win32.h"
#include "Cases.h"
#include "Updater.h"

namespace ardel::wintest {

class Session {
public:
    // The simulator's port is offered as a USB-serial port; internal mode as `intern` says;
    // the program starts with `dpi` pixels per inch as the system's resolution (0: Wine's own).
    Session(const CaseSetup& setup, bool intern, const std::wstring& items = L"", DWORD dpi = 0);
    ~Session();

    Updater& app() { return *FApp; }
    ScopedRegistryKey& ports() { return FPorts; }
    std::wstring startText() const;
    const std::wstring& port() const { return FSetup.port; }

    // Idle: Update and the port box offered, Close shown, Cancel hidden, the idle title.
    void checkIdle(const std::string& when);
    // Running: Update and the port box closed, Cancel instead of Close.
    bool waitForRunning();
    // "Update", "Yes" to the save question, and the run under way to `percent`; false when it
    // did not get there.
    bool runUpTo(int percent);
    // Clicks Close while idle: no question, and the program ends with status 0.
    void closeIdle();

private:
    const CaseSetup& FSetup;
    ScopedRegistryKey FPorts;
    std::unique_ptr<ScopedRegistryKey> FIntern;
    std::unique_ptr<ScopedRegistryKey> FUserDpi, FConfigDpi;
    std::unique_ptr<Updater> FApp;
};

}  // namespace ardel::wintest
