// Top-level windows are placed by their outer rectangle (frame included), as their positions
// are given. A window manager frames a window only once it is mapped; until then its frame is
// unknown and counts as none, so a placement is made again once the window is on screen.
#pragma once

#include <QRect>
#include <functional>

class QWidget;

namespace ardel {

// What the window frame adds to the client size, as the platform knows it now (QWidget's own
// record lags behind). Creates the native window first.
QSize frameExtra(QWidget& window);

// The window's outer rectangle, as the platform knows it now.
QRect outerGeometry(const QWidget& window);

// The outer rectangle the window has when shown normally, also while it is minimized or
// maximized: where it will be once restored.
QRect restoredOuterGeometry(QWidget& window);

// Gives the window the client size and puts its frame's top-left corner (not the client
// area's) at topLeft, also while the frame is not known yet.
void placeFrame(QWidget& window, const QPoint& topLeft, const QSize& clientSize);

// Runs `place` when `window` is exposed after a show, until it ran with the frame known (the
// first expose may come before the window manager told the frame). The window owns the watcher.
void placeAgainWhenExposed(QWidget& window, std::function<void()> place);

}  // namespace ardel
