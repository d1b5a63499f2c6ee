// A technician's cable: COM5 belongs to an FTDI adapter with its default latency timer, which the
// log mentions right after the start; then the cable is pulled during the update: the simulator
// cuts the line while the run waits for an echo, and the port is gone (Wine's COM5 points at
// nothing). The window ends the run with the serial port's error, starts no other, and then
// waits without using the processor.
#include <windows.h>

#include <algorithm>
#include <chrono>

#include "tests/common/RegistryValue_win32.h"
#include "Cases.h"
#include "Session.h"
#include "Texts.h"
#include "winui/ControlIds.h"

namespace ardel::wintest {

namespace id = ardel::win::id;

namespace {
constexpr auto kRunLimit = 120s;  // only catches a hang: the cut comes a few seconds into the run
constexpr auto kWatch = 3s;       // the processor time is watched this long with the port gone
constexpr auto kMostCpu = 300ms;  // generous on a loaded machine; a loop would take all of kWatch
constexpr wchar_t kPortError[] = L"Aborted because error when reading/writing to serial port!";
constexpr char kFtdiBus[] = "SYSTEM\\CurrentControlSet\\Enum\\FTDIBUS";
constexpr wchar_t kLatencyHint[] =
    L"The USB adapter of serial port \"COM5\" holds back what it receives for up to 16 ms (its latency timer), "
    L"which makes the update up to 29 s longer: set it to 1 ms in the port's properties in the Device Manager, "
    L"Port Settings, Advanced, Latency Timer.";

// The FTDI driver's entry for the adapter behind COM5: its keys go again with the case.
class FtdiAdapterEntry {
public:
    FtdiAdapterEntry() : FParameters(HKEY_LOCAL_MACHINE, std::string(kFtdiBus) + kAdapterParameters) {
        check(FParameters.setString("PortName", "COM5") && FParameters.setDword("LatencyTimer", 16),
              "cannot enter the FTDI adapter in the registry");
    }
    ~FtdiAdapterEntry() { deleteRegistryTree(HKEY_LOCAL_MACHINE, kFtdiBus); }
    FtdiAdapterEntry(const FtdiAdapterEntry&) = delete;
    FtdiAdapterEntry& operator=(const FtdiAdapterEntry&) = delete;

private:
    static constexpr char kAdapterParameters[] = "\\VID_0403+PID_6001+A1000001A\\0000\\Device Parameters";
    ScopedRegistryKey FParameters;
};

std::chrono::milliseconds cpuTime(HANDLE process) {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return {};
    auto units = [](const FILETIME& t) { return (ULONGLONG{t.dwHighDateTime} << 32) | t.dwLowDateTime; };
    return std::chrono::milliseconds((units(kernel) + units(user)) / 10000);  // 100 ns units
}
}  // namespace

void unplugCase(const CaseSetup& setup) {
    const FtdiAdapterEntry adapter;
    Session s(setup, true);  // internal mode: the log shows the hint, and whether a run was restarted
    Updater& app = s.app();
    if (!app.started()) return;
    click(app.control(id::btnProg));
    if (!s.waitForRunning()) return;
    checkEqual(app.waitForInfo(kRunLimit), kPortError, "information box after the cable was pulled");
    checkEqual(app.status(), kPortError, "status after the cable was pulled");

    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, app.processId());
    check(process != nullptr, "the program's process can be watched");
    const auto before = cpuTime(process);
    Sleep(static_cast<DWORD>(std::chrono::milliseconds(kWatch).count()));
    const auto used = cpuTime(process) - before;
    CloseHandle(process);
    check(used < kMostCpu, "processor time in 3 s with the port gone: " + std::to_string(used.count()) + " ms");

    const std::vector<std::wstring> log = app.log();
    check(log.size() > 2 && log[0] == s.startText() && log[1] == kLatencyHint, "the log: start, the adapter's timer");
    checkEqual(static_cast<long>(std::count(log.begin(), log.end(), kLatencyHint)), 1, "hints at the timer");
    checkEqual(static_cast<long>(std::count(log.begin(), log.end(), s.startText())), 1, "runs started");
    check(!log.empty() && log.back() == kPortError, "the log ends with the port's error");
    // The hint is wider than the log: the lines after it still show their time stamps.
    check(app.newestLogLineStart().x >= 0, "the newest log line's start is in view");
    screenshot("unplugged");
    app.closeInfo();
    s.checkIdle("after the cable was pulled");
    s.closeIdle();
}

}  // namespace ardel::wintest
