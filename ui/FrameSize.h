// Outer sizes (frame included), as the windows' positions are given, turned into client sizes.
#pragma once

#include <QSize>

class QWidget;

namespace ardel {

// What the window frame adds to the client size; creates the native window first so that the
// platform can tell (before a window is first shown some platforms still answer 0).
QSize frameExtra(QWidget& window);

}  // namespace ardel
