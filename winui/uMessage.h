// The information box "Information": one message, modal, over the lower part of the main window.
#pragma once

#include <string>

#include "winui/Window.h"

namespace ardel::win {

class TfrmMessage : public Window {
public:
    explicit TfrmMessage(HWND mainWindow);

    // x, y, w, h: the main window's left, top, width and height. Returns when "OK" closes the box.
    void showMsg(const std::string& sMsg, int x, int y, int w, int h);

    HWND Memo1 = nullptr;
    HWND Panel1 = nullptr;
    HWND Button1 = nullptr;

private:
    LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void layoutChildren() override;

    HWND FOwner;
    bool FDone = true;
};

}  // namespace ardel::win
