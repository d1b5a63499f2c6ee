// The log window "Report": time-stamped lines of every run, docked under the main window.
#pragma once

#include <string>

#include "winui/Window.h"

namespace ardel::win {

class TfrmProtocol : public Window {
public:
    // FormCreate: directly under the main window and as wide as it, empty.
    explicit TfrmProtocol(HWND mainWindow);

    void Clear();
    // Appends "hh-nn-ss -> sLine" and keeps the newest line in view.
    void Add(const std::string& sLine);
    // Moves the window under the main window unless it is there already.
    void dockUnder(HWND mainWindow);

    HWND Memo1 = nullptr;

private:
    LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void layoutChildren() override;
};

}  // namespace ardel::win
