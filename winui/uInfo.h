// The firmware overview "Overview": one row per image the program can install.
#pragma once

#include "winui/Window.h"

namespace ardel {
class ImageStore;
}

namespace ardel::win {

class TfrmInfo : public Window {
public:
    TfrmInfo(HWND mainWindow, const ImageStore& store);

    // Shows the rows (the file image first when it is selected) at ALeft, ATop with height
    // AHeight and a width that fits the columns. The modal result (IDOK).
    int Execute(int ALeft, int ATop, int AHeight);

    HWND ListView1 = nullptr;
    HWND Panel1 = nullptr;
    HWND Button1 = nullptr;

private:
    LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void layoutChildren() override;

    HWND FOwner;
    const ImageStore& FStore;
    bool FDone = true;
    int FResult = 0;
};

}  // namespace ardel::win
