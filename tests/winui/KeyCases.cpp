// The window worked with the keyboard: keys arrive through the program's message queue as a
// person's do. No key may start a run or show an outcome that did not happen; Tab moves
// through the controls that are offered; Enter presses only the focused button; Alt+F4 on the
// log window leaves it shown.
#include <initializer_list>
#include <vector>

#include "Cases.h"
#include "Keyboard.h"
#include "Session.h"
#include "Texts.h"
#include "winui/ControlIds.h"

namespace ardel::wintest {

namespace id = ardel::win::id;

namespace {
constexpr auto kRunLimit = 120s;
constexpr int kMaxTabs = 8;
constexpr int kMaxClicks = 3;
const std::vector<WORD> kHarmless = {VK_ESCAPE, VK_RETURN, VK_SPACE};

// The control that has the focus (the port box for its edit field); 0 for the window itself.
int focusedControl(const Updater& app) {
    HWND focus = focusIn(app.main());
    if (focus == app.main()) return 0;
    const HWND panel = app.control(id::Panel1);
    while (focus && GetParent(focus) != panel && GetParent(focus) != app.main()) focus = GetParent(focus);
    return focus ? GetDlgCtrlID(focus) : -1;
}

// Tab (or Shift+Tab), once the focus has moved: keys are taken in order, so every key before
// it has been handled too. The control it moved to.
int tab(const Updater& app, std::initializer_list<WORD> chord = {VK_TAB}) {
    const int before = focusedControl(app);
    pressKeys(chord);
    int now = before;
    waitFor([&] { return (now = focusedControl(app)) != before; }, 5s, keyName(chord) + " to move the focus");
    return now;
}

// A key whose effect cannot be seen from outside, followed by Tab and Shift+Tab, so that it has
// surely been handled when this returns.
void pressAndSettle(const Updater& app, WORD key) {
    pressKeys({key});
    tab(app);
    tab(app, {VK_SHIFT, VK_TAB});
}

bool tabTo(const Updater& app, int controlId) {
    for (int i = 0; i < kMaxTabs && focusedControl(app) != controlId; ++i) tab(app);
    const bool reached = focusedControl(app) == controlId;
    check(reached, "Tab reaches control " + std::to_string(controlId));
    return reached;
}

// The focus after each Tab (or Shift+Tab), starting from where it is.
std::vector<int> tabOrder(const Updater& app, std::initializer_list<WORD> chord, size_t count) {
    std::vector<int> order;
    for (size_t i = 0; i < count; ++i) order.push_back(tab(app, chord));
    return order;
}

// Enter or Space on the question's focused button, once it has the focus.
void pressInQuestion(Updater& app, WORD key) {
    const HWND box = app.waitForQuestion();
    if (!box) return;
    waitFor([&] { return IsChild(box, focusIn(box)); }, 5s, "the focus in the question");
    pressKeys({key});
    waitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 10s, "the question to close");
}

std::string idsText(const std::vector<int>& ids) {
    std::string text;
    for (int i : ids) text += std::to_string(i) + " ";
    return text;
}

// Idle as before: no question, no box, the status "F" of mf:+, no run.
void checkNothingHappened(Session& s, const std::string& what) {
    Updater& app = s.app();
    check(app.window(win::kMessageClass) == nullptr, what + ": no information box");
    check(findTopWindow(app.processId(), L"#32770", L"Confirm") == nullptr, what + ": no question");
    checkEqual(app.status(), L"F", what + ": status");
    check(isEnabled(app.control(id::btnProg)) && !isShown(app.control(id::btnCancel)), what + ": no run");
}

// While the run goes on, nothing may say it ended.
void checkStillRunning(Session& s, const std::string& what) {
    Updater& app = s.app();
    if (progressOf(app.control(id::ProgressBar1)) >= 100) return;
    check(app.window(win::kMessageClass) == nullptr, what + ": no information box before the end");
    check(app.status() != text::kSuccess, what + ": no success before the end");
    check(isShown(app.control(id::btnCancel)) && !isEnabled(app.control(id::btnProg)), what + ": still running");
}

void idleKeys(Session& s) {
    Updater& app = s.app();
    const HWND readInfo = app.control(id::chkReadInfoOnly);
    waitFor([&] { return focusedControl(app) == id::cbxPort; }, 5s, "the focus in the port box at start");
    checkEqual(textOf(app.control(id::cbxPort)), s.port(), "the port box at start");
    const std::vector<int> forward = {id::btnProg, id::btnClose, id::chkReadInfoOnly, id::cbxPort};
    const std::vector<int> backward = {id::chkReadInfoOnly, id::btnClose, id::btnProg, id::cbxPort};
    const std::vector<int> seenForward = tabOrder(app, {VK_TAB}, forward.size());
    check(seenForward == forward, "Tab order while idle: " + idsText(seenForward));
    const std::vector<int> seenBackward = tabOrder(app, {VK_SHIFT, VK_TAB}, backward.size());
    check(seenBackward == backward, "Shift+Tab order while idle: " + idsText(seenBackward));

    for (int control : {id::cbxPort, id::chkReadInfoOnly, id::btnProg}) {
        if (!tabTo(app, control)) continue;
        for (WORD key : kHarmless) {
            if (control == id::cbxPort && key == VK_SPACE) continue;  // types a space into the port's name
            const std::string what = keyName({key}) + " on control " + std::to_string(control) + " while idle";
            const LRESULT checked = SendMessageW(readInfo, BM_GETCHECK, 0, 0);
            if (control == id::btnProg && key != VK_ESCAPE) {
                pressKeys({key});
                app.answer(text::kClearsQuestion, id::No);  // the focused button is pressed: the question first
            } else {
                pressAndSettle(app, key);
            }
            if (control == id::chkReadInfoOnly && key == VK_SPACE) {
                check(SendMessageW(readInfo, BM_GETCHECK, 0, 0) != checked, what + ": toggles the check mark");
                pressAndSettle(app, VK_SPACE);
            }
            checkEqual(SendMessageW(readInfo, BM_GETCHECK, 0, 0), checked, what + ": the check mark as it was");
            checkNothingHappened(s, what);
        }
    }
    checkEqual(textOf(app.control(id::cbxPort)), s.port(), "the port box after the keys");
    screenshot("idle-keys");
}

void runningKeys(Session& s) {
    Updater& app = s.app();
    // Started from the keyboard: Enter on "Update", Enter on the question's "Yes".
    if (!tabTo(app, id::btnProg)) return;
    pressKeys({VK_RETURN});
    pressInQuestion(app, VK_RETURN);  // "Yes" is the question's default
    if (!s.waitForRunning()) return;
    waitFor([&] { return focusedControl(app) == 0; }, 5s, "the focus to leave the closed \"Update\" for the window");
    for (WORD key : kHarmless) {
        pressKeys({key});
        checkStillRunning(s, keyName({key}) + " on the window during the run");
    }
    const std::vector<int> seen = tabOrder(app, {VK_TAB}, 3);
    check(seen == std::vector<int>{id::btnCancel, id::chkReadInfoOnly, id::btnCancel},
          "Tab order during the run (only Cancel and the check box are offered): " + idsText(seen));
    if (tabTo(app, id::chkReadInfoOnly))
        for (WORD key : {VK_ESCAPE, VK_RETURN}) {
            pressAndSettle(app, key);
            checkStillRunning(s, keyName({key}) + " on \"Read info only\" during the run");
        }
    if (tabTo(app, id::btnCancel)) {
        pressAndSettle(app, VK_ESCAPE);
        checkStillRunning(s, "Esc on Cancel during the run");
    }
    // Alt+F4 is the close box: the question, and "No" keeps the run going.
    pressKeys({VK_MENU, VK_F4});
    app.answer(text::kCloseQuestion, id::No);
    checkStillRunning(s, "Alt+F4 answered No");
    screenshot("running-keys");

    checkEqual(app.waitForInfo(kRunLimit), text::kSuccess, "information box at the end of the run");
    checkEqual(progressOf(app.control(id::ProgressBar1)), 100, "progress when the success is shown");
    pressKeys({VK_RETURN});  // "OK"
    waitFor([&] { return app.window(win::kMessageClass) == nullptr; }, 10s, "Enter to close the box");
    s.checkIdle("after the run");
}

// Where the log's caret is, as a character index.
long caretIn(HWND edit) { return LOWORD(SendMessageW(edit, EM_GETSEL, 0, 0)); }

// Alt+F4 on the log window, which has no close button: refused, the log stays. A click puts the
// caret into the log's first visible line (clicked again should a click only activate the
// window), away from the end where the last line left it; Ctrl+End after Alt+F4 takes it back
// there, which tells that the keys before it have been handled.
void logWindowKeys(Session& s) {
    Updater& app = s.app();
    const HWND log = app.window(win::kProtocolClass);
    if (!log) return fail("the log window is not shown");
    const HWND memo = findControl(log, id::Memo1);
    const long end = caretIn(memo);
    check(end > 0, "the caret after the log's last line");
    POINT firstLine{8, 6};
    ClientToScreen(memo, &firstLine);
    check(WindowFromPoint(firstLine) == memo, "the log's text under the point to click");
    if (!bringForward(log)) return;
    const auto inLog = [&] { return caretIn(memo) != end && focusIn(log) == memo; };
    for (int click = 0; click < kMaxClicks && !inLog(); ++click) {
        clickAt(firstLine);
        holdsWithin(inLog, 5s);
    }
    if (!inLog()) return fail("no click reached the log");
    pressKeys({VK_MENU, VK_F4});
    pressKeys({VK_CONTROL, VK_END});
    waitFor([&] { return caretIn(memo) == end; }, 10s, "Ctrl+End after Alt+F4 to reach the log");
    check(app.window(win::kProtocolClass) == log && isShown(log), "the log window is still shown after Alt+F4");
    screenshot("log-alt-f4");
}
}  // namespace

// Internal mode, so that "Read info only" is offered; mf:+, so that "Update" asks first.
void keysCase(const CaseSetup& setup) {
    Session s(setup, true, L"mf:+");
    Updater& app = s.app();
    if (!app.started() || !bringForward(app.main())) return;
    idleKeys(s);
    runningKeys(s);
    logWindowKeys(s);
    // Enter on the focused "Close" ends the program, without a question while idle.
    bringForward(app.main());
    if (!tabTo(app, id::btnClose)) return;
    pressKeys({VK_RETURN});
    DWORD code = 1;
    check(app.waitForExit(10s, code), "the program ends after Enter on Close");
    checkEqual(static_cast<long>(code), 0, "exit status");
}

}  // namespace ardel::wintest
