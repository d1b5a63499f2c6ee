#include "qtui/DesignScale.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "qtui/ScaledFont.h"

namespace ardel {

double deviceScaleFor(double dpi) { return std::max(1.0, dpi / kDesignDpi); }

namespace {
double screenRatio() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

double screenDeviceScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Qt reports the logical DPI relative to its own scaling; the product is the screen's.
    return screen ? deviceScaleFor(screen->logicalDotsPerInch() * screen->devicePixelRatio()) : 1.0;
}
}  // namespace

double designScale() { return screenDeviceScale() / screenRatio(); }

int scaled(int designPixels) { return static_cast<int>(std::lround(designPixels * designScale())); }

QSize scaled(const QSize& design) { return {scaled(design.width()), scaled(design.height())}; }

// Edges are scaled, not the width and height, so that neighbouring controls stay neighbours.
QRect scaled(const QRect& design) {
    const QPoint topLeft(scaled(design.left()), scaled(design.top()));
    const QPoint end(scaled(design.left() + design.width()), scaled(design.top() + design.height()));
    return {topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y())};
}

QFont designFont(const QString& family, int designPixels) {
    return fontAtScale(family, designPixels, screenDeviceScale(), screenRatio());
}

}  // namespace ardel
