// The Win32 main window in this process, built with services the test plays (internal mode,
// the ports, the answers): what the settings, a run and a port change show on its controls.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>
#include <dbt.h>

#include <memory>
#include <string>
#include <vector>

#include "images/uFWVersions.h"
#include "winui/ControlIds.h"
#include "winui/Dpi.h"
#include "winui/WideText.h"
#include "winui/uMain.h"

namespace ardel::win {
namespace {

using Items = std::vector<std::string>;

const std::string kSaveQuestion = "Do you save your measurements ?\r\nDo you really continue without saving ?";

// What people and hardware answer.
struct World {
    bool intern = false;
    Items ports;
    bool answer = true;
    bool applicationActive = false;
    Items questions;
};

class Win32MainWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);
    }

    // Runs start no worker: a started run stays in its running state.
    TfrmMain& open(Items items = {}) {
        MainServices s;
        s.WorkerClass = [](WorkerContext, int32_t, std::string) -> std::unique_ptr<TCommThread> { return nullptr; };
        s.arguments = std::move(items);
        s.internMode = [this] { return world.intern; };
        s.listPorts = [this] { return world.ports; };
        s.ask = [this](const std::string& question) {
            world.questions.push_back(question);
            return world.answer;
        };
        s.chooseFile = [](const std::string&) { return std::string(); };
        s.applicationActive = [this] { return world.applicationActive; };
        s.store = &imageStore();
        window = std::make_unique<TfrmMain>(std::move(s));
        ShowWindow(window->handle(), SW_SHOWNOACTIVATE);
        return *window;
    }

    void TearDown() override {
        window.reset();
        MSG msg;  // the window's end posts WM_QUIT
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }

    void click(int controlId) {
        SendMessageW(window->handle(), WM_COMMAND, MAKEWPARAM(controlId, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(window->Panel1, controlId)));
    }

    // Design pixels at the window's DPI, each edge on its own.
    int scale(int design) const { return MulDiv(design, static_cast<int>(windowDpi(window->handle())), 120); }

    RECT inPanel(HWND control) const {
        RECT r{};
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, window->Panel1, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    World world;
    std::unique_ptr<TfrmMain> window;
};

bool shown(HWND control) { return (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0; }

bool enabled(HWND control) { return IsWindowEnabled(control) != FALSE; }

bool hasFileVersionItem(const TfrmMain& w) { return GetMenuState(w.menInfo, id::menInfoFile, MF_BYCOMMAND) != ~0u; }

struct SettingsCase {
    const char* name;
    bool intern;
    Items items;
    bool fileShown;
    bool readInfoOnlyShown;
    int updateWidth;  // at design size
    std::string status;
};

TEST_F(Win32MainWindow, SettingsShapeTheWindow) {
    const SettingsCase cases[] = {
        {"plain", false, {}, false, false, 139, ""},
        {"items need internal mode", false, {"f:+", "cc:-"}, false, false, 139, ""},
        {"mf:+ needs no internal mode", false, {"mf:+"}, false, false, 139, "F"},
        {"internal", true, {}, false, true, 139, ""},
        {"internal with f:+", true, {"f:+"}, true, true, 69, ""},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        world.intern = c.intern;
        TfrmMain& w = open(c.items);
        EXPECT_EQ(shown(w.btnFile), c.fileShown);
        EXPECT_EQ(hasFileVersionItem(w), c.fileShown);
        EXPECT_EQ(shown(w.chkReadInfoOnly), c.readInfoOnlyShown);
        EXPECT_EQ(SendMessageW(w.chkReadInfoOnly, BM_GETCHECK, 0, 0), BST_UNCHECKED);
        const RECT update = inPanel(w.btnProg);
        EXPECT_EQ(update.left, scale(50));
        EXPECT_EQ(update.right - update.left, scale(50 + c.updateWidth) - scale(50));
        if (c.fileShown) {
            const RECT file = inPanel(w.btnFile);
            EXPECT_EQ(file.left, scale(127));  // 50 + 69 + 8
            EXPECT_EQ(file.right - file.left, scale(127 + 69) - scale(127));
        }
        wchar_t status[16] = {};
        SendMessageW(w.StatusBar1, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(status));
        EXPECT_EQ(fromWide(status), c.status);
        TearDown();
    }
}

TEST_F(Win32MainWindow, UpdateAsksThroughTheServicesAndNoStartsNothing) {
    world.ports = {"COM9"};
    world.answer = false;
    TfrmMain& w = open();
    click(id::btnProg);
    EXPECT_EQ(world.questions, Items{kSaveQuestion});
    EXPECT_TRUE(enabled(w.btnProg));
    EXPECT_TRUE(shown(w.btnClose));
    EXPECT_FALSE(shown(w.btnCancel));
}

TEST_F(Win32MainWindow, ARunClosesUpdateThePortBoxAndTheFileActions) {
    world.intern = true;
    world.ports = {"COM9"};
    TfrmMain& w = open({"f:+"});
    SendMessageW(w.ProgressBar1, PBM_SETPOS, 40, 0);
    click(id::btnProg);
    EXPECT_TRUE(world.questions.empty());  // FileMode 2 asks nothing
    EXPECT_FALSE(enabled(w.btnProg));
    EXPECT_FALSE(shown(w.btnClose));
    EXPECT_TRUE(shown(w.btnCancel));
    EXPECT_FALSE(enabled(w.cbxPort));
    EXPECT_FALSE(enabled(w.btnFile));
    EXPECT_TRUE(GetMenuState(w.menInfo, id::menInfoFile, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(SendMessageW(w.ProgressBar1, PBM_GETPOS, 0, 0), 0);
}

// The button row stays as it is when a run starts.
TEST_F(Win32MainWindow, CancelTakesExactlyClosesPlace) {
    world.ports = {"COM9"};
    TfrmMain& w = open();
    const RECT close = inPanel(w.btnClose);
    click(id::btnProg);
    ASSERT_TRUE(shown(w.btnCancel));
    EXPECT_FALSE(shown(w.btnClose));
    const RECT cancel = inPanel(w.btnCancel);
    EXPECT_EQ(cancel.left, close.left);
    EXPECT_EQ(cancel.top, close.top);
    EXPECT_EQ(cancel.right, close.right);
    EXPECT_EQ(cancel.bottom, close.bottom);
}

TEST_F(Win32MainWindow, PortBoxOffersTheServicesPorts) {
    world.ports = {"COM3", "COM4"};
    TfrmMain& w = open();
    EXPECT_EQ(SendMessageW(w.cbxPort, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(fromWide(windowText(w.cbxPort)), "COM3");
    TearDown();

    TfrmMain& item = open({"port:COM9"});
    EXPECT_EQ(SendMessageW(item.cbxPort, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(fromWide(windowText(item.cbxPort)), "COM9");
}

// A port came: the list is the services' new one, the edit field keeps its text, and the list
// drops down only while the program is the active one.
TEST_F(Win32MainWindow, APortChangeRefillsTheBoxAndKeepsItsText) {
    world.ports = {"COM3"};
    TfrmMain& w = open();
    SetWindowTextW(w.cbxPort, L"COM7");
    DEV_BROADCAST_HDR port{};
    port.dbch_size = sizeof port;
    port.dbch_devicetype = DBT_DEVTYP_PORT;
    for (const bool active : {false, true}) {
        SCOPED_TRACE(active ? "active" : "not active");
        world.ports = {"COM3", "COM5"};
        world.applicationActive = active;
        SendMessageW(w.handle(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&port));
        EXPECT_EQ(SendMessageW(w.cbxPort, CB_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(SendMessageW(w.cbxPort, CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_EQ(fromWide(windowText(w.cbxPort)), "COM7");
        EXPECT_EQ(SendMessageW(w.cbxPort, CB_GETDROPPEDSTATE, 0, 0) != FALSE, active);
        SendMessageW(w.cbxPort, CB_SHOWDROPDOWN, FALSE, 0);
    }
}

}  // namespace
}  // namespace ardel::win
