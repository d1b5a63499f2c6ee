// The Win32 main window in this process, built with services the test plays (internal mode,
// the ports, the answers): what the settings, a run and a port change show on its controls, and
// the service records' table it opens.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>
#include <dbt.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "frontend/RecordsExport.h"
#include "frontend/RecordsTable.h"
#include "frontend/ServiceRecord.h"
#include "images/uFWVersions.h"
#include "link/Utf16_win32.h"
#include "winui/ControlIds.h"
#include "winui/Dpi.h"
#include "winui/WideText.h"
#include "winui/uMain.h"
#include "winui/uMessage.h"
#include "winui/uRecords.h"

namespace ardel::win {
namespace {

using Items = std::vector<std::string>;

const std::string kSaveQuestion = "Do you save your measurements ?\r\nDo you really continue without saving ?";

// What people and hardware answer.
struct World {
    // The service lambdas read these fields when they are called, not when the window is built, so
    // a test can change an answer while the window is open.
    bool intern = false;
    Items ports;
    bool answer = true;
    bool applicationActive = false;
    // Each question asked, in order; comparing the whole list also catches a question too many.
    Items questions;
    std::string saveFile;  // the save dialog's answer
    Items saveDialogs;     // the names each offered
};

// Each test fills in world, calls open() and then inspects the controls through the returned
// reference. The services hold a pointer to the fixture, so the window must not outlive it;
// TearDown destroys the window first.
class Win32MainWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);
    }

    // Runs start no worker: a started run stays in its running state.
    TfrmMain& open(Items items = {}) {
        MainServices s;
        // The null worker means no thread reports progress or an end, so the controls can be
        // checked without a race.
        s.WorkerClass = [](WorkerContext, int32_t, std::string) -> std::unique_ptr<TCommThread> { return nullptr; };
        s.arguments = std::move(items);
        s.internMode = [this] { return world.intern; };
        s.listPorts = [this] { return world.ports; };
        s.ask = [this](const std::string& question) {
            world.questions.push_back(question);
            return world.answer;
        };
        s.chooseFile = [](const std::string&) { return std::string(); };
        s.chooseSaveFile = [this](const std::string& suggestedName) {
            world.saveDialogs.push_back(suggestedName);
            return world.saveFile;
        };
        s.applicationActive = [this] { return world.applicationActive; };
        s.store = &imageStore();
        window = std::make_unique<TfrmMain>(std::move(s));
        // Shows the window without activating it, so opening it doesn't take the foreground from
        // another program.
        ShowWindow(window->handle(), SW_SHOWNOACTIVATE);
        return *window;
    }

    void TearDown() override {
        // The window has to go before the queue is drained, because its destruction posts the
        // WM_QUIT. Left in the queue, that message would end the next modal loop on this thread at
        // once.
        window.reset();
        MSG msg;  // the window's end posts WM_QUIT
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }

    void click(int controlId) {
        // Sends the notification a button would send, straight to the main window. The handler has
        // finished when this returns, and the button's own enabled state isn't consulted.
        SendMessageW(window->handle(), WM_COMMAND, MAKEWPARAM(controlId, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(window->Panel1, controlId)));
    }

    // Design pixels at the window's DPI, each edge on its own.
    int scale(int design) const { return MulDiv(design, static_cast<int>(windowDpi(window->handle())), 120); }

    RECT inPanel(HWND control) const {
        RECT r{};
        GetWindowRect(control, &r);
        // Mapping two points converts both corners of the rectangle from screen to Panel1
        // coordinates.
        MapWindowPoints(nullptr, window->Panel1, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    World world;
    std::unique_ptr<TfrmMain> window;
};

// Reads the control's own style bit. IsWindowVisible would also depend on the parents being
// visible.
bool shown(HWND control) { return (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0; }

bool enabled(HWND control) { return IsWindowEnabled(control) != FALSE; }

// GetMenuState returns all bits set when the menu has no such item, so this tests for presence,
// not for whether the item is enabled.
bool hasFileVersionItem(const TfrmMain& w) { return GetMenuState(w.menInfo, id::menInfoFile, MF_BYCOMMAND) != ~0u; }

// One row of settings and the window they should give. The name appears in the trace of a failed
// check.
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
    // The rows separate the two inputs: f:+ shows the file button only together with internal
    // mode, while mf:+ changes the status text without it. With the file button shown, Update
    // shrinks from 139 to 69 to make room.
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
        // Checked in every case, also while the box is hidden.
        EXPECT_EQ(SendMessageW(w.chkReadInfoOnly, BM_GETCHECK, 0, 0), BST_UNCHECKED);
        const RECT update = inPanel(w.btnProg);
        EXPECT_EQ(update.left, scale(50));
        // The width is the difference of two scaled edges, because each edge is rounded on its
        // own. Scaling the width directly can be one pixel off: at 192 DPI the file button runs
        // from 203 to 314, which is 111, while scale(69) is 110.
        EXPECT_EQ(update.right - update.left, scale(50 + c.updateWidth) - scale(50));
        if (c.fileShown) {
            const RECT file = inPanel(w.btnFile);
            EXPECT_EQ(file.left, scale(127));  // 50 + 69 + 8
            EXPECT_EQ(file.right - file.left, scale(127 + 69) - scale(127));
        }
        // SB_GETTEXTW takes no buffer length, so the array has to hold the whole text; the longest
        // expected here is "F".
        wchar_t status[16] = {};
        SendMessageW(w.StatusBar1, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(status));
        EXPECT_EQ(fromWide(status), c.status);
        // Ends this case's window and removes its WM_QUIT before the next open(). The framework
        // calls TearDown once more after the loop, when the pointer is already empty, which does
        // no harm.
        TearDown();
    }
}

TEST_F(Win32MainWindow, UpdateAsksThroughTheServicesAndNoStartsNothing) {
    world.ports = {"COM9"};
    // The refusal must leave the window as it was before the click: Update enabled, and Close
    // still in place of Cancel.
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
    // Moves the bar away from zero first, so that the last check proves that starting a run resets
    // it.
    SendMessageW(w.ProgressBar1, PBM_SETPOS, 40, 0);
    click(id::btnProg);
    EXPECT_TRUE(world.questions.empty());  // FileMode 2 asks nothing
    EXPECT_FALSE(enabled(w.btnProg));
    EXPECT_FALSE(shown(w.btnClose));
    EXPECT_TRUE(shown(w.btnCancel));
    EXPECT_FALSE(enabled(w.cbxPort));
    EXPECT_FALSE(enabled(w.btnFile));
    // The menu item stays in the menu during the run and is only grayed, unlike Close, which is
    // hidden.
    EXPECT_TRUE(GetMenuState(w.menInfo, id::menInfoFile, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(SendMessageW(w.ProgressBar1, PBM_GETPOS, 0, 0), 0);
}

// The button row stays as it is when a run starts.
TEST_F(Win32MainWindow, CancelTakesExactlyClosesPlace) {
    world.ports = {"COM9"};
    TfrmMain& w = open();
    // Taken before the click, since the run hides Close. The default answer of yes lets the run
    // start after the save question.
    const RECT close = inPanel(w.btnClose);
    click(id::btnProg);
    // An assertion, because comparing positions says nothing if the run never started.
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
    // With no port item, the first port of the list is chosen.
    EXPECT_EQ(fromWide(windowText(w.cbxPort)), "COM3");
    // The second window needs a fresh start, as open() would otherwise build it while the first
    // still exists.
    TearDown();

    TfrmMain& item = open({"port:COM9"});
    // A port given as an item goes only into the edit field: COM9 isn't added to the two listed
    // ports.
    EXPECT_EQ(SendMessageW(item.cbxPort, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(fromWide(windowText(item.cbxPort)), "COM9");
}

// A port came: the list is the services' new one, the edit field keeps its text, and the list
// drops down only while the program is the active one.
TEST_F(Win32MainWindow, APortChangeRefillsTheBoxAndKeepsItsText) {
    world.ports = {"COM3"};
    TfrmMain& w = open();
    // COM7 is in neither the old list nor the new one, so the text can survive only if the refill
    // keeps it, not because an entry is selected again.
    SetWindowTextW(w.cbxPort, L"COM7");
    DEV_BROADCAST_HDR port{};
    port.dbch_size = sizeof port;
    port.dbch_devicetype = DBT_DEVTYP_PORT;
    // The inactive pass comes first, so the list is known to be closed when the active pass checks
    // that it drops down.
    for (const bool active : {false, true}) {
        SCOPED_TRACE(active ? "active" : "not active");
        world.ports = {"COM3", "COM5"};
        world.applicationActive = active;
        SendMessageW(w.handle(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&port));
        EXPECT_EQ(SendMessageW(w.cbxPort, CB_GETCOUNT, 0, 0), 2);
        // No entry matches COM7, so the list has no selection although the field has text.
        EXPECT_EQ(SendMessageW(w.cbxPort, CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_EQ(fromWide(windowText(w.cbxPort)), "COM7");
        EXPECT_EQ(SendMessageW(w.cbxPort, CB_GETDROPPEDSTATE, 0, 0) != FALSE, active);
        // Closes the list again, so that one pass doesn't affect the next or leave it open at the
        // end.
        SendMessageW(w.cbxPort, CB_SHOWDROPDOWN, FALSE, 0);
    }
}

// The window's default records place in a folder of the test's own while it lives.
class RecordsHome {
public:
    // Points LOCALAPPDATA at a temporary folder for this process only. Construct it before the
    // window, so that the variable is set whenever the window looks for its records.
    RecordsHome() {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        // The letters outside ASCII exercise the path conversions, and the process ID keeps test
        // processes running at the same time apart.
        FFolder =
            std::filesystem::path(temp) / (L"records-\u0141\u00f3d\u017a-" + std::to_wstring(GetCurrentProcessId()));
        std::filesystem::create_directories(FFolder / "ardel33-update");
        SetEnvironmentVariableW(L"LOCALAPPDATA", FFolder.c_str());
    }
    ~RecordsHome() {
        // A null value deletes the variable from this process's environment.
        SetEnvironmentVariableW(L"LOCALAPPDATA", nullptr);
        std::error_code ec;
        // The error_code form reports a file still in use without throwing, which a destructor
        // must not do.
        std::filesystem::remove_all(FFolder, ec);
    }
    std::string path(const std::wstring& name) const { return utf16ToUtf8((FFolder / name).wstring()); }
    std::string file() const { return path(L"ardel33-update\\records.jsonl"); }
    void write(const std::string& text) const {
        // Binary mode keeps "\n" as a single byte. The temporary stream is closed at the end of
        // the statement, so the text is on disk when write returns.
        std::ofstream(FFolder / "ardel33-update" / "records.jsonl", std::ios::binary) << text;
    }

private:
    std::filesystem::path FFolder;
};

// Builds a record with equal start and finish times. Code 0 gets the success text and any other
// code the cancelled one; the ID joins port and time, so it is unique as long as that pair is.
ServiceRecord serviceRecord(const std::string& port, int64_t startedMs, int code, const std::string& note) {
    ServiceRecord r;
    r.id = port + std::to_string(startedMs);
    r.started = r.finished = RecordTime(std::chrono::milliseconds(startedMs));
    r.program = "ardel33-update";
    r.port = port;
    r.outcome = {code, code == 0 ? "Update ARDEL33 V3.80 succesfully completed." : "Process cancelled!", code};
    r.note = note;
    return r;
}

// Reads the cells as shown, row by row. A cell is cut at 511 characters, so longer texts would not
// compare equal to their source.
std::vector<Items> rowsOf(HWND list) {
    std::vector<Items> rows;
    for (int r = 0; r < ListView_GetItemCount(list); ++r) {
        Items row;
        for (int c = 0; c < kRecordsColumns; ++c) {
            wchar_t text[512] = {};
            ListView_GetItemText(list, r, c, text, 512);
            row.push_back(fromWide(text));
        }
        rows.push_back(row);
    }
    return rows;
}

std::string contentOf(const std::string& file) {
    // The UTF-8 path goes through UTF-16 because a narrow path would be read in the system's code
    // page. Binary mode keeps line ends as written, and a file that can't be opened gives an empty
    // string.
    std::ifstream in(std::filesystem::path(utf8ToUtf16(file)), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A key as the message loop receives it, for the modal loop's dialog manager.
void postKey(WORD key) {
    // Posted rather than sent, since the dialog manager sees only messages that the loop takes
    // from the queue. The focus must be in this thread, as GetFocus knows no other.
    PostMessageW(GetFocus(), WM_KEYDOWN, key, 1);
    // The two top bits mark a key that was down and is now released; the low 1 is the repeat
    // count.
    PostMessageW(GetFocus(), WM_KEYUP, key, 0xC0000001);
}

// The test's steps on a thread timer, which modal loops dispatch too, until one returns false.
std::function<bool()> gStep;
// Runs one step per tick. Windows delivers WM_TIMER only when no posted message is waiting, so
// keys posted by one step are handled before the next step begins.
void CALLBACK stepTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (gStep && !gStep()) gStep = nullptr;
}

// Opened from Info outside internal mode: this computer's records, newest first, the torn line
// counted; Tab between the list and "Save as CSV...", which writes the export's bytes, a file
// that cannot be written told in the information box; Esc closes.
TEST_F(Win32MainWindow, ServiceRecordsShowTheRecordsAndSaveTheirCsv) {
    const RecordsHome home;
    // Two whole lines and a third cut after 50 characters, as an interrupted write would leave it.
    // COM7 has the later start time but comes second in the file, so showing it first proves the
    // sorting.
    home.write(recordLine(serviceRecord("COM5", 1620125540123, 0, "label 4711\r\n\u0141\u00f3d\u017a")) + "\n" +
               recordLine(serviceRecord("COM7", 1620129600000, 20, "")) + "\n" +
               recordLine(serviceRecord("COM9", 1620130000000, 0, "")).substr(0, 50));
    TfrmMain& w = open();
    // After "Firmware" ("File version" is internal mode's), before the separator.
    EXPECT_EQ(GetMenuItemID(w.menInfo, 1), static_cast<UINT>(id::menInfoRecords));
    EXPECT_EQ(GetMenuState(w.menInfo, 2, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
    // These two windows are local, so they are destroyed before TearDown destroys the main window
    // whose handle they were given.
    TfrmMessage message(w.handle());
    TfrmRecords records(w.handle());
    w.setAuxiliaryWindows(nullptr, nullptr, &message, &records);

    const std::string saved = home.path(L"saved \u6e2c.csv");
    // The folder is never created, so opening this file has to fail.
    const std::string unwritable = home.path(L"no-such-folder\\saved.csv");
    std::vector<Items> rows;
    std::string status;
    Items focus, told;
    bool enabledAfterTheBox = false;
    int step = 0, ticks = 0;
    // Captures the locals by reference, so gStep must be cleared before they go out of scope. Each
    // tick looks at what is on screen and acts on it, because the test body itself is blocked in
    // the modal call.
    gStep = [&] {
        // At 10 ms a tick, 500 ticks are at least five seconds. Closing the table lets the blocked
        // call return, and ticks, now 501, fails the check below.
        if (++ticks > 500) {  // a step that never came: the table is closed, and the checks fail
            PostMessageW(records.handle(), WM_CLOSE, 0, 0);
            return false;
        }
        // Tested before the table, which is still visible behind the box. This branch runs inside
        // the click on Save that opened the box, and answering it lets that click return.
        if (IsWindowVisible(message.handle())) {
            told.push_back(fromWide(windowText(message.Memo1)));
            SendMessageW(message.Button1, BM_CLICK, 0, 0);
            return true;
        }
        // Ticks before the table appears count towards the limit but use up no step.
        if (!IsWindowVisible(records.handle())) return true;
        const HWND focused = GetFocus();
        // Recorded before each step acts, so the entries show where the preceding Tab led: list,
        // save, and back to list.
        focus.push_back(focused == records.ListView1 ? "list" : focused == records.btnSave ? "save" : "other");
        // The step number advances before the step runs. The click in step 2 can open a modal loop
        // that dispatches this timer again, and the nested call must not repeat the step.
        switch (step++) {
            case 0:
                rows = rowsOf(records.ListView1);
                status = fromWide(windowText(records.lblStatus));
                postKey(VK_TAB);
                return true;
            case 1: postKey(VK_TAB); return true;
            case 2:
                // The answer is changed between two clicks on the same button: the first writes
                // the file, the second fails and brings up the box.
                world.saveFile = saved;
                SendMessageW(records.btnSave, BM_CLICK, 0, 0);
                world.saveFile = unwritable;
                SendMessageW(records.btnSave, BM_CLICK, 0, 0);  // returns once the box is answered
                // The box has to give the table back its input, or Esc and later clicks would not
                // reach it.
                enabledAfterTheBox = IsWindowEnabled(records.handle()) != FALSE;
                postKey(VK_ESCAPE);
                return true;
            default: return true;
        }
    };
    // Without a window the ID passed in is ignored; KillTimer needs the one returned here.
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, stepTimer);
    SendMessageW(w.handle(), WM_COMMAND, MAKEWPARAM(id::menInfoRecords, 0), 0);  // returns when the table closes
    KillTimer(nullptr, timer);
    gStep = nullptr;
    EXPECT_FALSE(IsWindowVisible(records.handle()));
    EXPECT_TRUE(IsWindowEnabled(w.handle()));
    EXPECT_LE(ticks, 500) << "the table did not close with Esc";

    std::vector<Items> expected;
    // The same file is read again without the window, so the list must match the table code cell
    // by cell. The fixed checks below guard against both being wrong alike.
    for (const RecordsRow& row : recordsTableOf(home.file()).rows) expected.emplace_back(row.begin(), row.end());
    EXPECT_EQ(rows, expected);
    // Stops here on a wrong count, because the next lines index both rows.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1], "COM7");  // the newer first
    // The line break in the note shows as " / ", since a list cell has one line.
    EXPECT_EQ(rows[1][8], "label 4711 / \u0141\u00f3d\u017a");
    // The closing 3 is the torn line's number in the file, not a count.
    EXPECT_EQ(status,
              "2 records in " + home.file() + "; skipped 1 line that is no whole service record (torn or foreign): 3");
    EXPECT_EQ(focus, (Items{"list", "save", "list"}));
    // The suggested name is the same both times; an earlier save doesn't change it.
    EXPECT_EQ(world.saveDialogs, (Items{"records.csv", "records.csv"}));
    // Compares bytes with the export made directly from the file, so line ends and encoding count
    // too.
    EXPECT_EQ(contentOf(saved), recordsCsv(readRecords(home.file()).records));
    EXPECT_EQ(told, Items{"The service records were not saved: cannot open \"" + unwritable +
                          "\": No such file or directory"});
    EXPECT_TRUE(enabledAfterTheBox);
}

}  // namespace
}  // namespace ardel::win
