/*
 * Starts the program as a separate process and works it from outside through its windows. The main
 * window found by the constructor is the root for control(), while questions, the information box
 * and the log are looked up afresh by process and class. The waiting methods poll up to a limit
 * and then give null, an empty text or false, so that a case can go on or stop. The destructor
 * ends a process that is still running.
 */
#include "Updater.h"

#include "winui/ControlIds.h"

namespace ardel::wintest {

namespace id = ardel::win::id;

namespace {
constexpr auto kStartLimit = 20s;
// Eight characters of time and four of arrow.
constexpr size_t kStampLength = 12;  // "hh-nn-ss -> "
}  // namespace

Updater::Updater(const std::wstring& program, const std::wstring& items) {
    // Quoted so that a path with spaces stays one argument.
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!items.empty()) commandLine += L" " + items;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // CreateProcessW may write into the command line, hence the modifiable buffer.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &FProcess)) {
        fail("cannot start " + narrow(program) + ": error " + std::to_string(GetLastError()));
        // FMain stays null, so started() is false, and the destructor finds no process to end.
        return;
    }
    // The condition stores the window as it looks; after a time-out FMain is still null.
    waitFor([this] { return (FMain = findTopWindow(FProcess.dwProcessId, win::kMainClass)) != nullptr; }, kStartLimit,
            "the main window");
}

Updater::~Updater() {
    if (!FProcess.hProcess) return;
    if (running()) {
        TerminateProcess(FProcess.hProcess, 99);
        // Termination is only requested by the call above; the wait lets the process be gone
        // before the caller tidies up.
        WaitForSingleObject(FProcess.hProcess, 5000);
    }
    CloseHandle(FProcess.hThread);
    CloseHandle(FProcess.hProcess);
}

HWND Updater::control(int controlId) const { return findControl(FMain, controlId); }

HWND Updater::window(const wchar_t* className) const { return findTopWindow(FProcess.dwProcessId, className); }

std::wstring Updater::status() const { return textOf(control(id::StatusBar1)); }

std::vector<std::wstring> Updater::log() const {
    std::vector<std::wstring> lines;
    const HWND protocol = findTopWindow(FProcess.dwProcessId, win::kProtocolClass);
    if (!protocol) return lines;
    for (const std::wstring& line : linesOf(findControl(protocol, id::Memo1))) {
        // The length is tested first because the indexes rely on it. "12-34-56 -> Check" passes
        // and becomes "Check"; the digits themselves are not tested.
        const bool stamped =
            line.size() >= kStampLength && line[2] == L'-' && line[5] == L'-' && line.compare(8, 4, L" -> ") == 0;
        if (!stamped) fail("log line without a \"hh-nn-ss -> \" stamp: " + narrow(line));
        // An unstamped line is kept whole, so the number and order of lines stay true.
        lines.push_back(stamped ? line.substr(kStampLength) : line);
    }
    return lines;
}

POINT Updater::newestLogLineStart() const {
    const HWND memo = findControl(findTopWindow(FProcess.dwProcessId, win::kProtocolClass), id::Memo1);
    const LRESULT lines = SendMessageW(memo, EM_GETLINECOUNT, 0, 0);
    const LRESULT first = SendMessageW(memo, EM_LINEINDEX, static_cast<WPARAM>(lines - 1), 0);
    const LRESULT at = SendMessageW(memo, EM_POSFROMCHAR, static_cast<WPARAM>(first), 0);
    // The coordinates are signed 16-bit halves: 0xFFFB must read as -5, left of the view, not as
    // 65531.
    return {static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
}

HWND Updater::waitForQuestion() const {
    HWND box = nullptr;
    // "#32770" is the window class of Windows' own dialog boxes.
    waitFor([&] { return (box = findTopWindow(FProcess.dwProcessId, L"#32770", L"Confirm")) != nullptr; }, 10s,
            "the question \"Confirm\"");
    return box;
}

void Updater::answer(const std::wstring& expectedQuestion, int buttonId) {
    const HWND box = waitForQuestion();
    if (!box) return;
    std::wstring shown;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM all) {
            // The texts of all child windows are joined, so it does not matter which of them holds
            // the question.
            reinterpret_cast<std::wstring*>(all)->append(textOf(child)).append(L"|");
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&shown));
    check(shown.find(expectedQuestion) != std::wstring::npos,
          "question text: expected \"" + narrow(expectedQuestion) + "\" in \"" + narrow(shown) + "\"");
    const HWND yes = findControl(box, id::Yes);
    const HWND no = findControl(box, id::No);
    check(yes && textOf(yes) == L"Yes", "the question's \"Yes\" button");
    check(no && textOf(no) == L"No", "the question's \"No\" button");
    // Any id other than Yes presses "No".
    click(buttonId == id::Yes ? yes : no);
    // The box may be destroyed or merely hidden; either counts as closed.
    waitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 10s, "the question to close");
}

std::wstring Updater::waitForInfo(std::chrono::milliseconds limit) {
    HWND box = nullptr;
    if (!waitFor([&] { return (box = window(win::kMessageClass)) != nullptr; }, limit, "the information box"))
        return {};
    checkEqual(textOf(box), L"Information", "information box caption");
    return textOf(findControl(box, id::Memo1));
}

void Updater::closeInfo() {
    const HWND box = window(win::kMessageClass);
    if (!box) return fail("no information box to close");
    click(findControl(box, id::Button1));
    waitFor([this] { return window(win::kMessageClass) == nullptr; }, 10s, "the information box to close");
}

bool Updater::waitForExit(std::chrono::milliseconds limit, DWORD& exitCode) {
    if (WaitForSingleObject(FProcess.hProcess, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) return false;
    GetExitCodeProcess(FProcess.hProcess, &exitCode);
    return true;
}

// A wait of zero only asks for the state: a time-out means that the process has not ended.
bool Updater::running() const { return WaitForSingleObject(FProcess.hProcess, 0) == WAIT_TIMEOUT; }

}  // namespace ardel::wintest
