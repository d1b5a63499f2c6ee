// The main window's layout: the design rectangles at 120 pixels per inch, scaled to the DPI
// the window runs at.
#pragma once

#include "Updater.h"

namespace ardel::wintest {

// Panel, port box, progress bar, buttons (Update and File as the file mode places them),
// label and check box, and a client area of the panel plus the status bar. `dpi` is the
// resolution the program was started with (Wine answers GetDpiForWindow for another process's
// window with the caller's own resolution).
void checkMainGeometry(const Updater& app, bool fileMode, UINT dpi);

// The log window lies directly under the main window and is as wide.
void checkLogDocked(const Updater& app);

}  // namespace ardel::wintest
