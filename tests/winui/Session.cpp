/*
 * Writes the registry a case needs, starts the program on it and drives the program between its
 * idle and running states. The registry entries come before the start, and the destructor lets go
 * of the program before it clears them. runUpTo() leaves a run under way for the case to carry on
 * with, while closeIdle() expects the idle state and ends the program.
 */
#include "Session.h"

#include "Texts.h"
#include "winui/ControlIds.h"

namespace ardel::wintest {

namespace id = ardel::win::id;

namespace {
constexpr const char* kSerialComm = "HARDWARE\\DEVICEMAP\\SERIALCOMM";
constexpr const char* kArdelKey = "Software\\Tavenor\\Ardel";
constexpr auto kRunLimit = 120s;  // only catches a hang
}  // namespace

Session::Session(const CaseSetup& setup, bool intern, const std::wstring& items, DWORD dpi)
    : FSetup(setup), FPorts(HKEY_LOCAL_MACHINE, kSerialComm, REG_OPTION_VOLATILE) {
    // With 0 both pointers stay null and no resolution is written.
    if (dpi) {
        // Where Wine reads the resolution when a program starts: the user's and the machine's.
        FUserDpi = std::make_unique<ScopedRegistryKey>(HKEY_CURRENT_USER, "Control Panel\\Desktop");
        FConfigDpi = std::make_unique<ScopedRegistryKey>(HKEY_CURRENT_CONFIG, "Software\\Fonts");
        check(FUserDpi->setDword("LogPixels", dpi) && FConfigDpi->setDword("LogPixels", dpi),
              "cannot set the resolution");
    }
    check(FPorts.setString("\\Device\\VCP0", narrow(setup.port)), "cannot offer the port in the serial device map");
    // Settings left from an earlier start would otherwise carry over into this case.
    deleteRegistryTree(HKEY_CURRENT_USER, kArdelKey);
    if (intern) {
        FIntern = std::make_unique<ScopedRegistryKey>(HKEY_CURRENT_USER, kArdelKey);
        check(FIntern->setDword("intern", setup.access), "cannot switch internal mode on");
    }
    // Started last, so that the entries above are in place when the program begins.
    FApp = std::make_unique<Updater>(setup.program, items);
}

Session::~Session() {
    FApp.reset();
    FIntern.reset();
    FUserDpi.reset();
    FConfigDpi.reset();
    // Also clears what the program may have stored there itself, with or without internal mode.
    deleteRegistryTree(HKEY_CURRENT_USER, kArdelKey);
}

std::wstring Session::startText() const { return L"Start at serial port \"" + FSetup.port + L"\""; }

void Session::checkIdle(const std::string& when) {
    Updater& a = app();
    check(isEnabled(a.control(id::btnProg)), when + ": Update is offered");
    check(isEnabled(a.control(id::cbxPort)), when + ": the port box is offered");
    check(isShown(a.control(id::btnClose)), when + ": Close is shown");
    check(!isShown(a.control(id::btnCancel)), when + ": Cancel is hidden");
    checkEqual(a.caption(), text::kTitle, when + ": title");
}

bool Session::waitForRunning() {
    Updater& a = app();
    // The four conditions must hold in the same look; a half-finished switch does not count.
    return waitFor(
        [&] {
            return isShown(a.control(id::btnCancel)) && !isShown(a.control(id::btnClose)) &&
                   !isEnabled(a.control(id::btnProg)) && !isEnabled(a.control(id::cbxPort));
        },
        10s, "the running state (Cancel shown, Update and the port box closed)");
}

bool Session::runUpTo(int percent) {
    Updater& a = app();
    if (!a.started()) return false;
    click(a.control(id::btnProg));
    a.answer(text::kSaveQuestion, id::Yes);
    if (!waitForRunning()) return false;
    const HWND bar = a.control(id::ProgressBar1);
    // The bar can jump between two looks, so a run asked for 5 % may be accepted at 7 %.
    return waitFor([&] { return progressOf(bar) >= percent; }, kRunLimit, "progress of " + std::to_string(percent) + " %");
}

void Session::closeIdle() {
    click(app().control(id::btnClose));
    // Starts at 1 because waitForExit() leaves it alone on a time-out, so the status check then
    // fails too.
    DWORD code = 1;
    check(app().waitForExit(10s, code), "the program ends after Close");
    checkEqual(static_cast<long>(code), 0, "exit status");
}

}  // namespace ardel::wintest
