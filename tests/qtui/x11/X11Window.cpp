/*
 * Asks the X server directly, over the xcb connection Qt already holds, where a widget's native
 * window is and what properties it carries. A query sends its request, waits for the reply and
 * turns a failed reply into an empty, none or false value. The waits poll these queries until the
 * answer has stayed good for a while. Requests to the window manager travel the other way, as
 * client messages sent to the root window, and return before it has acted, so a test has to wait
 * before it compares.
 */
#include "tests/qtui/x11/X11Window.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

#include "tests/qtui/WindowTexts.h"

namespace ardel::test {

namespace {

// xcb allocates its replies with malloc and leaves them to the caller, so free() is the deleter;
// early returns then release them too.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Borrowed from Qt, so it must not be disconnected here. It is null when Qt runs on a platform
// other than xcb.
xcb_connection_t* connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// winId() creates the native window when the widget has none yet, so even a query can create one.
xcb_window_t windowOf(const QWidget& window) { return static_cast<xcb_window_t>(window.winId()); }

// The 0 lets the server create a name it does not know yet, so XCB_ATOM_NONE comes back only when
// the reply fails.
xcb_atom_t atom(const char* name) {
    xcb_connection_t* c = connection();
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t rootOf(xcb_window_t w) {
    xcb_connection_t* c = connection();
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr), &std::free);
    return tree ? tree->root : xcb_window_t(XCB_WINDOW_NONE);
}

// The ancestor that is a child of the root window: the frame when a window manager reparented.
xcb_window_t topLevelOf(xcb_window_t w) {
    xcb_connection_t* c = connection();
    // With client 10 inside frame 20 under root 1, the first round climbs from 10 to 20, and the
    // second returns 20 because its parent is the root. An unframed window returns itself at once;
    // a failed query returns the last window reached.
    for (;;) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr), &std::free);
        if (!tree || tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) return w;
        w = tree->parent;
    }
}

QRect rectOnScreen(xcb_window_t w) {
    xcb_connection_t* c = connection();
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr), &std::free);
    if (!geometry) return {};
    // The geometry's own x and y are relative to the parent, which may be a frame, so the window's
    // point (0, 0) is translated to root coordinates instead.
    Reply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, rootOf(w), 0, 0), nullptr), &std::free);
    if (!origin) return {};
    // That point lies inside the border. An origin of (105, 225) with border 5 and size 400 x 300
    // becomes (100, 220) and 410 x 310.
    const int border = geometry->border_width;
    return {origin->dst_x - border, origin->dst_y - border, geometry->width + 2 * border,
            geometry->height + 2 * border};
}

}  // namespace

QRect outerOnScreen(const QWidget& window) { return rectOnScreen(topLevelOf(windowOf(window))); }

QRect clientOnScreen(const QWidget& window) { return rectOnScreen(windowOf(window)); }

QString captionOnScreen(const QWidget& window) {
    xcb_connection_t* c = connection();
    // The length is in 32-bit units, so at most 4096 bytes are read. A missing property, or one of
    // another type, gives an empty caption.
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(c, 0, windowOf(window), atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 1024);
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!reply) return {};
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

bool viewableOnScreen(const QWidget& window) {
    xcb_connection_t* c = connection();
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, windowOf(window)), nullptr), &std::free);
    // Viewable is stricter than mapped: a mapped window inside an unmapped ancestor does not
    // count.
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

namespace {
constexpr int kStillMs = 300;  // a place unchanged this long is where the window manager left it

// True once the condition was met at every poll for kStillMs. If it holds at 0 ms, fails at 200
// and holds again from 210, the result comes at about 510. A timeout below kStillMs cannot
// succeed.
bool holdsFor(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer held;
    return QTest::qWaitFor(
        [&] {
            if (!condition()) {
                held.invalidate();
                return false;
            }
            if (!held.isValid()) held.start();
            return held.elapsed() >= kStillMs;
        },
        timeoutMs);
}
}  // namespace

bool waitFramed(const QWidget& window, int timeoutMs) {
    // Kept between polls: a changed frame rectangle makes the condition false and so restarts the
    // count in holdsFor. A frame equal to the client area means the window is not framed yet.
    QRect last;
    return holdsFor(
        [&] {
            const QRect outer = outerOnScreen(window);
            const bool still = outer == last;
            last = outer;
            return still && viewableOnScreen(window) && outer != clientOnScreen(window);
        },
        timeoutMs);
}

void settle(const std::function<bool()>& condition) {
    // A timeout returns just like success, after window_texts::kSettleMs at the latest.
    static_cast<void>(holdsFor(condition, window_texts::kSettleMs));
}

namespace {
constexpr uint32_t kSourcePager = 2;

// An EWMH request to the window manager, sent to the root window.
void tellWindowManager(const QWidget& window, const char* request, std::initializer_list<uint32_t> data) {
    xcb_connection_t* c = connection();
    const xcb_window_t w = windowOf(window);
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = w;
    event.type = atom(request);
    int i = 0;
    // data32 has room for five values, so callers may pass no more; those not passed stay zero
    // from event{}.
    for (uint32_t value : data) event.data.data32[i++] = value;
    // The window manager is the client that selects substructure redirection on the root, so this
    // mask delivers the event to it; event.window names the window meant.
    xcb_send_event(c, 0, rootOf(w), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // xcb buffers requests, and no reply is awaited here that would push this one out.
    xcb_flush(c);
}
}  // namespace

void requestCloseThroughWindowManager(const QWidget& window) {
    tellWindowManager(window, "_NET_CLOSE_WINDOW", {XCB_CURRENT_TIME, kSourcePager});
}

void moveThroughWindowManager(const QWidget& window, const QPoint& topLeft) {
    constexpr uint32_t kNorthWest = 1;  // x, y: the frame's top-left corner
    // Bits 8 and 9 mark x and y as given. With gravity 1 and source 2 at bit 12 the flags are
    // 0x2301; the bits for width and height stay clear, so the two trailing zeros do not resize.
    constexpr uint32_t kXAndY = (1u << 8) | (1u << 9);
    tellWindowManager(window, "_NET_MOVERESIZE_WINDOW",
                      {kNorthWest | kXAndY | (kSourcePager << 12), static_cast<uint32_t>(topLeft.x()),
                       static_cast<uint32_t>(topLeft.y()), 0, 0});
}

void requestMaximizeThroughWindowManager(const QWidget& window) {
    // Adding, unlike toggling, leaves an already maximized window maximized. One message carries
    // both directions.
    constexpr uint32_t kAdd = 1;
    tellWindowManager(window, "_NET_WM_STATE",
                      {kAdd, atom("_NET_WM_STATE_MAXIMIZED_VERT"), atom("_NET_WM_STATE_MAXIMIZED_HORZ"), kSourcePager});
}

QStringList atomsOnScreen(const QWidget& window, const char* name) {
    xcb_connection_t* c = connection();
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, windowOf(window), atom(name), XCB_ATOM_ATOM, 0, 256), nullptr),
        &std::free);
    QStringList names;
    if (!reply) return names;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes: 12 bytes are three atoms. An absent property gives an empty
    // list, as a failed reply does.
    const int count = xcb_get_property_value_length(reply.get()) / static_cast<int>(sizeof(xcb_atom_t));
    for (int i = 0; i < count; ++i) {
        Reply<xcb_get_atom_name_reply_t> atomName(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atoms[i]), nullptr),
                                                  &std::free);
        if (atomName)
            names << QString::fromLatin1(xcb_get_atom_name_name(atomName.get()),
                                         xcb_get_atom_name_name_length(atomName.get()));
    }
    return names;
}

bool xdotool(const QStringList& arguments) {
    QProcess tool;
    tool.start("xdotool", arguments);
    // Waits at most 10 seconds. The exit code means something only after a normal exit, so a crash
    // is ruled out first.
    return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

QString windowIdText(const QWidget& window) { return QString::number(windowOf(window)); }

bool saveDesktopPicture(const QString& name, const QList<const QWidget*>& windows) {
    constexpr int kMargin = 12;
    constexpr int kDrawingMs = 300;  // for the picture only: lets windows and frames finish drawing
    QTest::qWait(kDrawingMs);
    QRect area;
    for (const QWidget* w : windows) area |= outerOnScreen(*w);
    // The margin can reach past the screen's edge, so the area is clipped to the screen before
    // copying.
    area.adjust(-kMargin, -kMargin, kMargin, kMargin);
    // Window 0 is the root window: the screen as the window manager drew it.
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    const QDir dir(ARDEL_SCREENSHOT_DIR);
    return QDir().mkpath(dir.path()) &&
           screen.copy(area.intersected(QRect(QPoint(0, 0), screen.size()))).save(dir.filePath(name + ".png"));
}

}  // namespace ardel::test
