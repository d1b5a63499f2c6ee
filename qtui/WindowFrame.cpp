#include "qtui/WindowFrame.h"

#include "qtui/PostedEvents.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace ardel {

namespace {

QMargins frameMargins(QWidget& window) {
    window.winId();
    return window.windowHandle()->frameMargins();
}

}  // namespace

QSize frameExtra(QWidget& window) {
    const QMargins m = frameMargins(window);
    return {m.left() + m.right(), m.top() + m.bottom()};
}

QRect outerGeometry(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle && handle->handle() ? handle->frameGeometry() : window.frameGeometry();
}

QRect restoredOuterGeometry(QWidget& window) {
    constexpr Qt::WindowStates kNotNormal = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    if (!(window.windowState() & kNotNormal)) return outerGeometry(window);
    return window.normalGeometry().marginsAdded(frameMargins(window));
}

void placeFrame(QWidget& window, const QPoint& topLeft, const QSize& clientSize) {
    window.resize(clientSize);
    window.move(topLeft);
    // QWidget skips a request for the geometry it has on record, and that record may be the echo
    // of an older request the window manager is still working through; it also allows only for
    // the frame it has learnt of. So the native window is told outright: this size, the frame here.
    if (QWindow* handle = window.windowHandle(); handle && handle->handle()) {
        handle->resize(clientSize);
        handle->setFramePosition(topLeft);
    }
}

namespace {

class ExposeWatcher : public QObject {
public:
    ExposeWatcher(QWidget& window, std::function<void()> place)
        : QObject(&window), FWindow(&window), FPlace(std::move(place)) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        acquirePostedEvent(e);  // the window's notifications pass here first
        if (watched == FWindow && e->type() == QEvent::Show) {
            FPending = true;
            watchHandle();
        } else if (watched == FHandle && FPending && FHandle->isExposed() && framingEvent(e->type())) {
            FPlace();
            FPending = FHandle->frameMargins().isNull();
        }
        return false;
    }

private:
    // The window manager's reparenting into its frame moves the window; it may come after the
    // first expose, and no other expose need follow.
    static bool framingEvent(QEvent::Type type) { return type == QEvent::Expose || type == QEvent::Move; }

    void watchHandle() {
        QWindow* handle = FWindow->windowHandle();
        if (handle == FHandle) return;
        if (FHandle) FHandle->removeEventFilter(this);
        FHandle = handle;
        if (FHandle) FHandle->installEventFilter(this);
    }

    QPointer<QWidget> FWindow;
    QPointer<QWindow> FHandle;
    std::function<void()> FPlace;
    bool FPending = false;
};

}  // namespace

void placeAgainWhenExposed(QWidget& window, std::function<void()> place) {
    new ExposeWatcher(window, std::move(place));
}

}  // namespace ardel
