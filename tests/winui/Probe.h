// The test driver's hands and eyes on another process's windows: find them, read them,
// click them, wait for them, and report what did not hold.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace ardel::wintest {

using namespace std::chrono_literals;

// Failed checks are counted and printed; the driver's exit status says whether any failed.
void fail(const std::string& what);
int failures();
void check(bool ok, const std::string& what);
void checkEqual(const std::wstring& actual, const std::wstring& expected, const std::string& what);
void checkEqual(long actual, long expected, const std::string& what);
void note(const std::string& text);

std::string narrow(const std::wstring& text);

// Polls `condition` every 20 ms until it holds or `limit` passes; false (and a failure named
// `what`) on time-out.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit, const std::string& what);
// The same without the failure, for a step that may be tried again.
bool holdsWithin(const std::function<bool()>& condition, std::chrono::milliseconds limit);

// The first visible top-level window of the process with that class (and caption, when given).
HWND findTopWindow(DWORD processId, const wchar_t* className, const wchar_t* caption = nullptr);
// A descendant of `parent` with that control ID.
HWND findControl(HWND parent, int id);

std::wstring textOf(HWND hwnd);
// Lines of a multi-line edit box, without the CR LF.
std::vector<std::wstring> linesOf(HWND edit);
bool isShown(HWND hwnd);  // visible, with its parents
bool isEnabled(HWND hwnd);
int progressOf(HWND bar);
// Client-relative rectangle of a control in its parent's client area.
RECT rectInParent(HWND control);
RECT clientSize(HWND hwnd);

// Posted, so that the driver is never blocked by a modal box the click opens.
void click(HWND button);
void command(HWND window, int id);

// Asks the harness to take a screenshot of the whole screen named `stage`; returns once taken.
void screenshot(const std::string& stage);

}  // namespace ardel::wintest
