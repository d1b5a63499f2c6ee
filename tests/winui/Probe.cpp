/*
 * Finds and reads windows of another process by enumeration and window messages, and reports
 * results on standard output. Searches return null when nothing matches, and waitFor polls a
 * condition around such calls until the other program catches up. Failed checks don't stop the
 * run: they go through fail(), which adds to one counter that failures() returns. Clicks and
 * commands are posted, so the caller has to wait for their effect.
 */
#include "Probe.h"

#include <commctrl.h>

#include <cstdio>
#include <iostream>
#include <thread>

namespace ardel::wintest {

namespace {
// A plain int without locking, so checks belong on one thread.
int gFailures = 0;
}

void fail(const std::string& what) {
    ++gFailures;
    std::printf("FAIL: %s\n", what.c_str());
    // Output to a pipe is buffered in full; flushing lets the reader see the line at once, and
    // keeps it if the driver dies later.
    std::fflush(stdout);
}

int failures() { return gFailures; }

void check(bool ok, const std::string& what) {
    if (!ok) fail(what);
}

std::string narrow(const std::wstring& text) {
    std::string out;
    // Each UTF-16 unit outside ASCII becomes one '?', so a surrogate pair gives two.
    for (wchar_t c : text) out += (c < 0x80) ? static_cast<char>(c) : '?';
    return out;
}

void checkEqual(const std::wstring& actual, const std::wstring& expected, const std::string& what) {
    // The comparison uses the wide texts and only the message is narrowed. Two texts that differ
    // in a letter outside ASCII can therefore look alike in the report.
    if (actual != expected) fail(what + ": got \"" + narrow(actual) + "\", expected \"" + narrow(expected) + "\"");
}

void checkEqual(long actual, long expected, const std::string& what) {
    if (actual != expected) fail(what + ": got " + std::to_string(actual) + ", expected " + std::to_string(expected));
}

void note(const std::string& text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

bool holdsWithin(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition runs at least once, even with a limit of zero, and once more after the last
    // sleep. The call can overrun the limit by a sleep and the time the condition takes.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit, const std::string& what) {
    if (holdsWithin(condition, limit)) return true;
    fail("timed out waiting for " + what);
    return false;
}

namespace {
struct TopSearch {
    DWORD processId;
    const wchar_t* className;
    // Null accepts any caption.
    const wchar_t* caption;
    HWND found = nullptr;
};

// Returning TRUE goes on to the next window and FALSE ends the enumeration, so the first match is
// kept.
BOOL CALLBACK matchTop(HWND hwnd, LPARAM param) {
    auto* s = reinterpret_cast<TopSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    // The caption comes last because textOf sends a message and waits for the answer. Windows of
    // other processes are ruled out before that, so one that hangs can't block the search.
    if (pid != s->processId || !IsWindowVisible(hwnd) || lstrcmpW(cls, s->className) != 0) return TRUE;
    if (s->caption && textOf(hwnd) != s->caption) return TRUE;
    s->found = hwnd;
    return FALSE;
}

struct ChildSearch {
    int id;
    HWND found = nullptr;
};

BOOL CALLBACK matchChild(HWND hwnd, LPARAM param) {
    auto* s = reinterpret_cast<ChildSearch*>(param);
    if (GetDlgCtrlID(hwnd) != s->id) return TRUE;
    s->found = hwnd;
    return FALSE;
}
}  // namespace

HWND findTopWindow(DWORD processId, const wchar_t* className, const wchar_t* caption) {
    TopSearch s{processId, className, caption};
    EnumWindows(matchTop, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND findControl(HWND parent, int id) {
    ChildSearch s{id};
    // Enumerates nested children too, so a control inside a panel is found from the main window.
    // If an ID occurs twice, the first one enumerated wins.
    EnumChildWindows(parent, matchChild, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

std::wstring textOf(HWND hwnd) {
    // Sent as messages because GetWindowText can't read a control's text in another process;
    // Windows copies the WM_GETTEXT buffer across.
    const auto length = SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const auto got = SendMessageW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    // The buffer has room for the closing zero, which the returned count leaves out. Resizing to
    // that count also covers a text that became shorter between the two messages.
    text.resize(static_cast<size_t>(got));
    return text;
}

std::vector<std::wstring> linesOf(HWND edit) {
    std::vector<std::wstring> lines;
    const std::wstring text = textOf(edit);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L"\r\n", start);
        if (end == std::wstring::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        // Skips the CR LF. After the last line start lies past the end, which stops the loop
        // before substr could throw. Empty lines in the middle are kept, but a closing CR LF adds
        // none.
        start = end + 2;
    }
    return lines;
}

bool isShown(HWND hwnd) { return hwnd && IsWindowVisible(hwnd); }

bool isEnabled(HWND hwnd) { return hwnd && IsWindowEnabled(hwnd); }

// The position comes back as the message result, so no memory has to be shared with the other
// process.
int progressOf(HWND bar) { return static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0)); }

RECT rectInParent(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

RECT clientSize(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return r;
}

void click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

void command(HWND window, int id) { PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

void screenshot(const std::string& stage) {
    std::this_thread::sleep_for(400ms);  // lets the program paint what it has just shown
    std::printf("SHOT %s\n", stage.c_str());
    // The request must be out before the wait below, or both sides would wait for each other. One
    // line on standard input ends the wait, and so does its end.
    std::fflush(stdout);
    std::string answer;
    std::getline(std::cin, answer);
}

}  // namespace ardel::wintest
