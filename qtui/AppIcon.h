// The program icon, the same drawing the package installs for the desktop menu.
#pragma once

#include <QIcon>

namespace ardel {

// Every rendered size of the icon, built into the program (no icon theme needed).
QIcon applicationIcon();

}  // namespace ardel
