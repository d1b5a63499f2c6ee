#include "qtui/DesignScale.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "qtui/ScaledFont.h"

namespace ardel {

namespace {
double screenRatio() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

double screenDeviceScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Qt reports the logical DPI relative to its own scaling; the product is the screen's.
    return screen ? form_design::scaleAtLeastDesignSize(screen->logicalDotsPerInch() * screen->devicePixelRatio())
                  : 1.0;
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

QRect scaled(const form_design::DesignRect& design) {
    return scaled(QRect(design.left, design.top, design.width, design.height));
}

QPoint scaled(const form_design::DesignPoint& design) { return {scaled(design.x), scaled(design.y)}; }

QFont designFont(const form_design::FormFace& face) {
    return fontAtScale(QString::fromUtf8(face.fontFace), face.fontPixels, screenDeviceScale(), screenRatio());
}

}  // namespace ardel
