// Program start-up: image store, common controls, worker class, windows, message loop.
#include <windows.h>

#include <commctrl.h>

#include "images/uFWVersions.h"
#include "winui/DefaultServices.h"
#include "winui/uInfo.h"
#include "winui/uMain.h"
#include "winui/uMessage.h"
#include "winui/uProtocol.h"
#include "winui/uRecords.h"

namespace {

// Runs until the main window is gone; the first time the queue is empty counts as the
// application's first idle moment.
int runMessageLoop(ardel::win::TfrmMain& main) {
    bool idleSeen = false;
    MSG msg;
    for (;;) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
            if (!IsDialogMessageW(main.handle(), &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        if (!idleSeen) {
            idleSeen = true;
            main.ApplicationEvents1Idle();
            continue;
        }
        WaitMessage();
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
    using namespace ardel;
    // The image line list exists before anything else and lives until the end.
    ImageStore& store = imageStore();

    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    // The main window first (its FormCreate runs without the others), then the overview, the
    // log window, the information box and the service records' table. The services' worker
    // class is TARDEL33cCommThread.
    win::TfrmMain frmMain(win::defaultServices());
    win::TfrmInfo frmInfo(frmMain.handle(), store);
    win::TfrmProtocol frmProtocol(frmMain.handle());
    win::TfrmMessage frmMessage(frmMain.handle());
    win::TfrmRecords frmRecords(frmMain.handle());
    frmMain.setAuxiliaryWindows(&frmInfo, &frmProtocol, &frmMessage, &frmRecords);

    ShowWindow(frmMain.handle(), show);
    UpdateWindow(frmMain.handle());
    return runMessageLoop(frmMain);
}
