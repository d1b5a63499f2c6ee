// ardel33-update.exe started by the driver: its process, its windows and their controls.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "Probe.h"

namespace ardel::wintest {

class Updater {
public:
    // Starts the program with the command-line items and waits for its main window.
    Updater(const std::wstring& program, const std::wstring& items);
    ~Updater();  // ends the program if a test left it running
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

    bool started() const { return FMain != nullptr; }
    DWORD processId() const { return FProcess.dwProcessId; }
    HWND main() const { return FMain; }
    HWND control(int id) const;
    HWND window(const wchar_t* className) const;  // a visible top-level window of the program

    std::wstring caption() const { return textOf(FMain); }
    std::wstring status() const;
    std::vector<std::wstring> log() const;  // the log window's lines, time stamps cut off
    // Where the log's newest line starts in the log's client area (x < 0: scrolled out of view).
    POINT newestLogLineStart() const;

    // The confirmation question ("Confirm"), once it is shown; null after a time-out.
    HWND waitForQuestion() const;
    // The confirmation question: waits for it, checks its text, answers it.
    void answer(const std::wstring& expectedQuestion, int buttonId);
    // The information box: waits for it and returns its text; closeInfo() presses "OK".
    std::wstring waitForInfo(std::chrono::milliseconds limit);
    void closeInfo();

    bool waitForExit(std::chrono::milliseconds limit, DWORD& exitCode);
    bool running() const;

private:
    PROCESS_INFORMATION FProcess{};
    HWND FMain = nullptr;
};

}  // namespace ardel::wintest
