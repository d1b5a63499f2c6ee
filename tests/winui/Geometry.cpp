/*
 * Compares where the main window's controls and the docked log window really lie with a fixed
 * design at 120 dpi. Each expected edge is scaled to the caller's dpi and then compared with a
 * rectangle measured in the running program. The main window is checked in its parents' client
 * coordinates, the log window in screen coordinates against the main window's outer frame. Nothing
 * here moves or waits for a window, so both must be in place before the call.
 */
#include "Geometry.h"

#include "winui/ControlIds.h"

namespace ardel::wintest {

namespace id = ardel::win::id;

namespace {
struct Expected {
    int controlId;
    const char* name;
    RECT design;     // left, top, right, bottom at 120 dpi
    bool checkSize;  // false: sized by its text or font, only the position is fixed
};

// Takes a size but stores edges: design(16, 57, 409, 33) gives right 425 and bottom 90.
constexpr RECT design(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }
}  // namespace

void checkMainGeometry(const Updater& app, bool fileMode, UINT dpi) {
    // MulDiv rounds to the nearest pixel: at 96 dpi, 57 becomes 45.6 and so 46.
    const auto scale = [dpi](long v) { return MulDiv(v, static_cast<int>(dpi), 120); };
    note("main window at " + std::to_string(dpi) + " dpi");
    // Close and Cancel share one rectangle, so both must fit it whichever is shown.
    const Expected table[] = {
        {id::Panel1, "Panel1", design(0, 0, 444, 201), true},
        {id::Label1, "Label1", design(16, 18, 0, 0), false},
        {id::ProgressBar1, "ProgressBar1", design(16, 57, 409, 33), true},
        {id::btnProg, "btnProg", fileMode ? design(50, 107, 69, 41) : design(50, 107, 139, 41), true},
        {fileMode ? id::btnFile : 0, "btnFile", design(127, 107, 69, 41), true},
        {id::btnClose, "btnClose", design(250, 107, 139, 41), true},
        {id::btnCancel, "btnCancel", design(250, 107, 139, 41), true},
        {id::chkReadInfoOnly, "chkReadInfoOnly", design(32, 168, 0, 0), false},
    };
    for (const Expected& e : table) {
        if (e.controlId == 0) continue;  // "File" has no place outside file mode
        const RECT r = rectInParent(app.control(e.controlId));
        const std::string name = e.name;
        checkEqual(r.left, scale(e.design.left), name + " left");
        checkEqual(r.top, scale(e.design.top), name + " top");
        if (!e.checkSize) continue;
        // Scaled edges are subtracted, not the size scaled, because each edge is rounded by
        // itself: at 96 dpi a button from 107 to 148 runs from 86 to 118, 32 high, while 41 scaled
        // alone gives 33.
        checkEqual(r.right - r.left, scale(e.design.right) - scale(e.design.left), name + " width");
        checkEqual(r.bottom - r.top, scale(e.design.bottom) - scale(e.design.top), name + " height");
    }
    // The port box's edit field: its place and width (its height follows the font).
    const RECT port = rectInParent(app.control(id::cbxPort));
    checkEqual(port.left, scale(96), "cbxPort left");
    checkEqual(port.top, scale(14), "cbxPort top");
    checkEqual(port.right - port.left, scale(96 + 329) - scale(96), "cbxPort width");

    const RECT client = clientSize(app.main());
    const RECT bar = rectInParent(app.control(id::StatusBar1));
    checkEqual(client.right, scale(444), "client width");
    // The bar's height is taken as measured; only the panel's 201 is scaled.
    checkEqual(client.bottom, scale(201) + (bar.bottom - bar.top), "client height (panel and status bar)");
    checkEqual(bar.bottom, client.bottom, "status bar at the bottom");
}

void checkLogDocked(const Updater& app) {
    const HWND log = app.window(win::kProtocolClass);
    if (!log) return fail("the log window is not shown");
    RECT main{}, below{};
    GetWindowRect(app.main(), &main);
    GetWindowRect(log, &below);
    checkEqual(below.left, main.left, "log window left");
    checkEqual(below.top, main.bottom, "log window top");
    checkEqual(below.right - below.left, main.right - main.left, "log window width");
    checkEqual(textOf(log), L"Report", "log window caption");
    const LONG style = GetWindowLongW(log, GWL_STYLE);
    check(!(style & WS_SYSMENU), "the log window has no system menu and so no close button");
}

}  // namespace ardel::wintest
