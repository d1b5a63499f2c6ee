// Runs as a user who is not service staff sees them: the embedded image through the real
// simulator, to the end, cancelled, and the window closed during a run.
#include <windows.h>

#include <dbt.h>

#include "Cases.h"
#include "Geometry.h"
#include "Session.h"
#include "Texts.h"
#include "winui/ControlIds.h"

namespace ardel::wintest {

namespace id = ardel::win::id;

namespace {
constexpr auto kRunLimit = 120s;  // only catches a hang; a full update takes a few seconds

// A port of that name came or went, as Windows broadcasts it.
void sendPortChange(HWND main, WPARAM event, DWORD deviceType, const wchar_t* name) {
    struct {
        DEV_BROADCAST_PORT_W port;
        wchar_t nameRoom[16];  // the name runs on past the declared one-character array
    } message{};
    message.port.dbcp_size = sizeof message;
    message.port.dbcp_devicetype = deviceType;
    lstrcpynW(message.port.dbcp_name, name, 16);
    DWORD_PTR result = 0;
    SendMessageTimeoutW(main, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&message), SMTO_BLOCK, 5000, &result);
}

long portCount(HWND box) { return static_cast<long>(SendMessageW(box, CB_GETCOUNT, 0, 0)); }

// A port comes and goes: the list follows device changes of ports only and the edit field
// keeps its text; the list drops down to show the change only while the box is offered.
void checkPortChanges(Session& s, bool idle) {
    Updater& app = s.app();
    const HWND box = app.control(id::cbxPort);
    const std::string when = idle ? " (idle)" : " (running)";
    check(s.ports().setString("\\Device\\VCP1", "COM9"), "cannot add a second port");
    sendPortChange(app.main(), DBT_DEVICEARRIVAL, 2 /* a volume */, L"E:");
    checkEqual(portCount(box), 1, "ports after another kind of device came" + when);
    sendPortChange(app.main(), DBT_DEVICEARRIVAL, DBT_DEVTYP_PORT, L"COM9");
    checkEqual(portCount(box), 2, "ports after COM9 came" + when);
    checkEqual(textOf(box), L"COM5", "the port box keeps its text" + when);
    const bool dropped = SendMessageW(box, CB_GETDROPPEDSTATE, 0, 0) != 0;
    check(dropped == idle, idle ? "the list is dropped down to show the new port"
                                : "the list stays closed while the box is not offered");
    if (idle) screenshot("port-arrived");
    SendMessageW(box, CB_SHOWDROPDOWN, FALSE, 0);
    RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", "\\Device\\VCP1");
    sendPortChange(app.main(), DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_PORT, L"COM9");
    checkEqual(portCount(box), 1, "ports after COM9 went" + when);
    checkEqual(textOf(box), L"COM5", "the port box still shows COM5" + when);
    SendMessageW(box, CB_SHOWDROPDOWN, FALSE, 0);
}

}  // namespace

void updateCase(const CaseSetup& setup) {
    Session s(setup, false);
    Updater& app = s.app();
    if (!app.started()) return;
    checkEqual(app.caption(), text::kTitle, "caption");
    checkEqual(textOf(app.control(id::cbxPort)), setup.port, "port box: the first port offered");
    checkEqual(app.status(), L"", "status at start");
    check(!isShown(app.control(id::chkReadInfoOnly)), "\"Read info only\" is hidden outside internal mode");
    check(!isShown(app.control(id::btnFile)), "\"File\" is hidden outside internal mode");
    check(app.window(win::kProtocolClass) == nullptr, "the log window is hidden outside internal mode");
    checkMainGeometry(app, false, GetDpiForSystem());  // Wine's own resolution, 96 unless set
    // The manifest asks for per-monitor DPI awareness.
    check(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(app.main())) ==
              DPI_AWARENESS_PER_MONITOR_AWARE,
          "the main window is per-monitor DPI aware");
    s.checkIdle("at start");
    screenshot("idle");
    checkPortChanges(s, true);

    click(app.control(id::btnProg));
    app.waitForQuestion();
    screenshot("confirm");
    app.answer(text::kSaveQuestion, id::Yes);
    if (!s.waitForRunning()) return;
    const HWND bar = app.control(id::ProgressBar1);
    waitFor([&] { return progressOf(bar) >= 30; }, kRunLimit, "progress of 30 %");
    // The title shows the bar's position; the bar may have moved on since.
    const std::wstring title = app.caption();
    const int shown = _wtoi(title.c_str());
    check(title == std::to_wstring(shown) + L"%" && shown >= 30 && shown <= progressOf(bar),
          "title during the run: \"" + narrow(title) + "\"");
    screenshot("running");

    checkEqual(app.waitForInfo(kRunLimit), text::kSuccess, "information box at the end");
    checkEqual(app.status(), text::kSuccess, "status at the end");
    checkEqual(progressOf(bar), 100, "progress at the end");
    screenshot("success");
    app.closeInfo();
    s.checkIdle("after the update");
    s.closeIdle();
}

void cancelCase(const CaseSetup& setup) {
    Session s(setup, false);
    if (!s.runUpTo(5)) return;
    Updater& app = s.app();
    const HWND bar = app.control(id::ProgressBar1);
    checkPortChanges(s, false);
    click(app.control(id::btnCancel));
    checkEqual(app.waitForInfo(30s), text::kCancelled, "information box after Cancel");
    checkEqual(app.status(), text::kCancelled, "status after Cancel");
    check(progressOf(bar) < 100, "the bar stops where the run stopped");
    screenshot("cancelled");
    app.closeInfo();
    s.checkIdle("after Cancel");
    s.closeIdle();
}

namespace {
// The window goes only once the cancelled worker has closed the port, and answers messages
// while it waits: a probe sent to it never waits longer than this. (A window that waited for
// the worker without answering would hold up a probe for the rest of the logger's 300 ms.)
constexpr auto kResponsive = 50ms;

// Probes the window until it is gone; false when it once did not answer in time while it was
// still shown. Its destruction hides it first and may itself take longer under Wine.
bool answersUntilGone(HWND window) {
    bool answered = true;
    while (IsWindow(window)) {
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(kResponsive.count()), &result) &&
            GetLastError() == ERROR_TIMEOUT && IsWindow(window) && IsWindowVisible(window))
            answered = false;
        Sleep(5);
    }
    return answered;
}
}  // namespace

// The logger takes 300 ms per line, so that the worker is mostly waiting for an answer when
// the cancel comes.
void closeCase(const CaseSetup& setup) {
    Session s(setup, false);
    if (!s.runUpTo(1)) return;
    Updater& app = s.app();
    const HWND bar = app.control(id::ProgressBar1);

    // "No" keeps the run going.
    PostMessageW(app.main(), WM_CLOSE, 0, 0);
    app.answer(text::kCloseQuestion, id::No);
    const int before = progressOf(bar);
    waitFor([&] { return progressOf(bar) > before; }, 30s, "the run to go on after \"No\"");
    check(app.running() && isShown(app.control(id::btnCancel)), "still running after \"No\"");

    // "Yes" ends the run and the program.
    PostMessageW(app.main(), WM_CLOSE, 0, 0);
    const HWND question = app.waitForQuestion();
    screenshot("question");
    click(findControl(question, id::Yes));
    check(answersUntilGone(app.main()), "the window answers while the cancelled worker ends");
    DWORD code = 1;
    check(app.waitForExit(20s, code), "the program ends after \"Yes\"");
    checkEqual(static_cast<long>(code), 0, "exit status");
}

}  // namespace ardel::wintest
