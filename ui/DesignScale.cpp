#include "ui/DesignScale.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "ui/BundledFonts.h"

namespace ardel {

double deviceScaleFor(double dpi) { return std::max(1.0, dpi / kDesignDpi); }

double designScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return 1.0;
    // Qt reports the logical DPI relative to its own scaling; the product is the screen's.
    const double ratio = screen->devicePixelRatio();
    return deviceScaleFor(screen->logicalDotsPerInch() * ratio) / ratio;
}

int scaled(int designPixels) { return static_cast<int>(std::lround(designPixels * designScale())); }

QSize scaled(const QSize& design) { return {scaled(design.width()), scaled(design.height())}; }

// Edges are scaled, not the width and height, so that neighbouring controls stay neighbours.
QRect scaled(const QRect& design) {
    const QPoint topLeft(scaled(design.left()), scaled(design.top()));
    const QPoint end(scaled(design.left() + design.width()), scaled(design.top() + design.height()));
    return {topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y())};
}

QFont designFont(const QString& family, int designPixels) {
    loadBundledFonts();
    QFont font(family);
    font.setPixelSize(std::max(1, scaled(designPixels)));
    return font;
}

}  // namespace ardel
