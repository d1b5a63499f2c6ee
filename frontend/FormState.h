// What the main window shows in each state, decided once for the Qt and the Win32 window: the
// controls the settings offer, the button row of FileMode 2, the log window at start, the
// controls a run closes, and the port box. Each window maps it onto its own controls.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frontend/uWinTools1V4.h"

namespace ardel {

// The window as the start-up settings shape it.
struct MainFormState {
    bool fileControlsShown = false;  // "File" and Info -> "File version": FileMode 2 and up
    bool readInfoOnlyShown = false;  // "Read info only", unchecked: ReadInfoAllowed, in internal mode
    bool logShownAtStart = false;    // the log window, from the first idle moment: FileMode 1 and up
};

MainFormState mainFormState(const StartupSettings& settings);

// The application's first idle moment after start-up, and only that one: whether the log
// window is shown there (docked under the main window) or hidden.
class FirstIdleMoment {
public:
    // Empty at every later idle moment.
    std::optional<bool> logWindowShown(const MainFormState& form);

private:
    bool FSeen = false;
};

// "Update" as wide as "Close"; beside "File" each is half as wide as "Close" (integer
// division), "File" `gap` right of "Update". In whatever pixels the window gives.
struct ButtonRow {
    int progWidth = 0;
    int fileLeft = 0;  // with "File" shown
    int fileWidth = 0;
};

ButtonRow buttonRow(bool fileShown, int progLeft, int closeWidth, int gap);

// What a run closes, and idle opens again. "File" and "File version" close too: they write the
// image store the worker reads.
struct RunControls {
    bool updateEnabled = true;
    bool closeShown = true;  // Cancel takes its place during a run
    bool cancelShown = false;
    bool portBoxEnabled = true;
    bool fileEnabled = true;  // "File" and Info -> "File version"
    bool busyCursor = false;
    bool progressToZero = false;  // as the run starts
};

RunControls runControls(bool running);

// The port box: its entries, the one selected (-1: none), and the text the edit field shows
// instead of the selected entry's.
struct PortBoxState {
    std::vector<std::string> entries;
    int selected = -1;
    std::optional<std::string> editText;
    bool dropDown = false;  // the list opened (closed first), so that the user sees the new one
};

// At start-up: the ports, the first one selected; the name of a port: item in the edit field.
PortBoxState initialPortBox(std::vector<std::string> ports, const std::string& portItem);

// After a port came or went: the ports, none selected, the edit field's text kept; the list is
// dropped down only while the program is the active one and the box is offered.
PortBoxState refreshedPortBox(std::vector<std::string> ports, std::string editText, bool applicationActive,
                              bool boxEnabled);

}  // namespace ardel
