// The window on a desktop during a minutes-long run: minimized while it runs, and the session
// ending (shut down, log off) while it runs.
#include <cstdlib>

#include "Cases.h"
#include "Session.h"
#include "Texts.h"
#include "winui/ControlIds.h"

namespace ardel::wintest {

namespace id = ardel::win::id;

namespace {
constexpr auto kRunLimit = 120s;
constexpr int kBoxDistance = 10;  // design pixels between the box and the main window's edges
constexpr int kDesignDpi = 120;

std::string rectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// `upper` lies in front of `lower` among the top-level windows.
bool isAbove(HWND upper, HWND lower) {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == upper) return true;
        if (w == lower) return false;
    }
    return false;
}

bool alike(long a, long b) { return std::labs(a - b) <= 1; }

// The system's answer to "may the session end?".
LRESULT queryEndSession(HWND main, LPARAM how) {
    DWORD_PTR answer = 0xDEAD;
    if (!SendMessageTimeoutW(main, WM_QUERYENDSESSION, 0, how, SMTO_ABORTIFHUNG, 5000, &answer))
        fail("no answer to WM_QUERYENDSESSION");
    return static_cast<LRESULT>(answer);
}
}  // namespace

// Minimized during the run, restored after its end: the box lies where the restored window is,
// inside the screen, and after "OK" the window is usable again.
void minimizeCase(const CaseSetup& setup) {
    Session s(setup, false);
    if (!s.runUpTo(3)) return;
    Updater& app = s.app();
    RECT restored{};
    GetWindowRect(app.main(), &restored);
    PostMessageW(app.main(), WM_SYSCOMMAND, SC_MINIMIZE, 0);  // the minimize button
    if (!waitFor([&] { return IsIconic(app.main()) != FALSE; }, 10s, "the window minimized")) return;
    screenshot("minimized");

    checkEqual(app.waitForInfo(kRunLimit), text::kSuccess, "information box at the end");
    RECT box{};
    GetWindowRect(app.window(win::kMessageClass), &box);
    const long distance = MulDiv(kBoxDistance, static_cast<int>(GetDpiForSystem()), kDesignDpi);
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    check(box.left >= screen.left && box.top >= screen.top && box.right <= screen.right && box.bottom <= screen.bottom,
          "the box inside the screen " + rectText(screen) + ": " + rectText(box));
    check(alike(box.left, restored.left + distance) && alike(box.right, restored.right - distance) &&
              alike(box.bottom, restored.bottom - distance),
          "the box in the lower part of the restored window " + rectText(restored) + ": " + rectText(box));
    screenshot("ended-while-minimized");

    // The task-bar button restores the window although the box has closed it to input.
    ShowWindow(app.main(), SW_RESTORE);
    waitFor([&] { return !IsIconic(app.main()); }, 10s, "the window restored");
    RECT now{};
    GetWindowRect(app.main(), &now);
    check(EqualRect(&now, &restored), "restored where it was: " + rectText(now));
    waitFor([&] { return isAbove(app.window(win::kMessageClass), app.main()); }, 5s,
            "the box in front of the restored window");
    screenshot("restored");
    app.closeInfo();
    check(isEnabled(app.main()), "the window takes input again after OK");
    s.checkIdle("after the box");
    s.closeIdle();
}

// Shutting down or logging off during a run is refused and the run goes on to its end; idle,
// the window agrees.
void endSessionCase(const CaseSetup& setup) {
    Session s(setup, false);
    if (!s.runUpTo(3)) return;
    Updater& app = s.app();
    checkEqual(static_cast<long>(queryEndSession(app.main(), 0)), FALSE, "shutting down during the run");
    checkEqual(static_cast<long>(queryEndSession(app.main(), ENDSESSION_LOGOFF)), FALSE, "logging off during the run");
    check(isShown(app.control(id::btnCancel)), "the run goes on");
    checkEqual(app.waitForInfo(kRunLimit), text::kSuccess, "information box at the end");
    app.closeInfo();
    s.checkIdle("after the run");
    checkEqual(static_cast<long>(queryEndSession(app.main(), 0)), TRUE, "shutting down while idle");
    s.closeIdle();
}

}  // namespace ardel::wintest
