// The port box: filled from the port list at start-up and whenever a port comes or goes.
#include <windows.h>

#include <commctrl.h>
#include <dbt.h>

#include "link/uPortList.h"
#include "winui/WideText.h"
#include "winui/uMain.h"

namespace ardel::win {

// The order counts: CB_RESETCONTENT clears the edit field along with the list, and the edit text
// is set after the selection so that it replaces the name the selection put there. A negative
// selected index leaves nothing selected.
void TfrmMain::showPortBox(const PortBoxState& box) {
    SendMessageW(cbxPort, CB_RESETCONTENT, 0, 0);
    for (const std::string& name : box.entries)
        SendMessageW(cbxPort, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(toWide(name).c_str()));
    if (box.selected >= 0) SendMessageW(cbxPort, CB_SETCURSEL, static_cast<WPARAM>(box.selected), 0);
    if (box.editText) SetWindowTextW(cbxPort, toWide(*box.editText).c_str());
    if (box.dropDown) {
        SendMessageW(cbxPort, CB_SHOWDROPDOWN, FALSE, 0);
        RedrawWindow(cbxPort, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        SendMessageW(cbxPort, CB_SHOWDROPDOWN, TRUE, 0);
    }
}

void TfrmMain::WMDeviceChange(WPARAM event, LPARAM data) {
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
    // Some device events, such as DBT_DEVNODES_CHANGED, carry no data, so the header can be null.
    if (!header || !isPortChange(static_cast<unsigned>(event), header->dbch_devicetype)) return;
    // A missing applicationActive service counts as inactive.
    const bool active = FServices.applicationActive && FServices.applicationActive();
    showPortBox(refreshedPortBox(portsOf(FServices), fromWide(windowText(cbxPort)), active, IsWindowEnabled(cbxPort)));
}

}  // namespace ardel::win
