// The port box: filled from the port list at start-up and whenever a port comes or goes.
#include <windows.h>

#include <commctrl.h>
#include <dbt.h>

#include "link/uPortList.h"
#include "winui/WideText.h"
#include "winui/uMain.h"

namespace ardel::win {

namespace {
void setPortEntries(HWND box) {
    std::vector<std::string> ports;
    listComPorts(ports);
    SendMessageW(box, CB_RESETCONTENT, 0, 0);
    for (const std::string& name : ports)
        SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(toWide(name).c_str()));
}
}  // namespace

void TfrmMain::fillPorts() {
    setPortEntries(cbxPort);
    if (SendMessageW(cbxPort, CB_GETCOUNT, 0, 0) > 0) SendMessageW(cbxPort, CB_SETCURSEL, 0, 0);
}

// The box keeps what its edit field shows. While the box is offered (idle) and the program is
// the active one, the list is dropped down so that the user sees the new ports.
void TfrmMain::WMDeviceChange(WPARAM event, LPARAM data) {
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
    if (!header || !isPortChange(static_cast<unsigned>(event), header->dbch_devicetype)) return;
    const std::wstring text = windowText(cbxPort);
    setPortEntries(cbxPort);
    SetWindowTextW(cbxPort, text.c_str());
    if (GetActiveWindow() && IsWindowEnabled(cbxPort)) {
        SendMessageW(cbxPort, CB_SHOWDROPDOWN, FALSE, 0);
        RedrawWindow(cbxPort, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        SendMessageW(cbxPort, CB_SHOWDROPDOWN, TRUE, 0);
    }
}

}  // namespace ardel::win
