// What the X server and the window manager say about a window, independently of what Qt
// believes: its frame on screen, its caption, whether it is mapped. Device pixels.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace ardel::test {

// The window manager's frame around the window (the window itself when it is not framed).
QRect outerOnScreen(const QWidget& window);
// The client area.
QRect clientOnScreen(const QWidget& window);
// _NET_WM_NAME: the caption the window manager shows.
QString captionOnScreen(const QWidget& window);
bool viewableOnScreen(const QWidget& window);
// Waits until the window is mapped, framed by the window manager and no longer moving: the
// window manager may still move a window it has already framed.
bool waitFramed(const QWidget& window, int timeoutMs);
// Waits until `condition` has held for a while without a break: the windows got where they
// belong and stay there. The comparisons that follow say what is wrong when they did not.
void settle(const std::function<bool()>& condition);
// Asks the window manager to close the window, as a task bar or the close box does.
void requestCloseThroughWindowManager(const QWidget& window);
// Asks the window manager to move the window's frame to topLeft, as dragging the title bar does.
void moveThroughWindowManager(const QWidget& window, const QPoint& topLeft);

// Asks the window manager to maximize the window, as its title bar's maximize button does.
void requestMaximizeThroughWindowManager(const QWidget& window);
// Names of the atoms in the window's property `name` (e.g. _NET_WM_STATE, _NET_WM_ALLOWED_ACTIONS).
QStringList atomsOnScreen(const QWidget& window, const char* name);
// Runs xdotool with `arguments` (the input path of a user's keyboard and of a task bar);
// false when it failed or is missing.
bool xdotool(const QStringList& arguments);
QString windowIdText(const QWidget& window);

// Saves the part of the screen that shows `windows`, frames included, as
// <screenshot dir>/<name>.png.
bool saveDesktopPicture(const QString& name, const QList<const QWidget*>& windows);

}  // namespace ardel::test
