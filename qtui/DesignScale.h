// Positions, sizes and font heights of the windows are design pixels: pixels of the 120 ppi
// screen the windows were laid out on. They are shown scaled with the screen's logical DPI,
// never below design size, so that 96 and 120 dpi both show the design size and 192 dpi
// shows 1.6 times it.
#pragma once

#include <QFont>
#include <QRect>

namespace ardel {

inline constexpr double kDesignDpi = 120.0;

// Device pixels per design pixel for a screen of `dpi` device pixels per inch.
double deviceScaleFor(double dpi);

// Qt's own pixels (already scaled by the device pixel ratio) per design pixel, for the
// primary screen.
double designScale();

int scaled(int designPixels);
QSize scaled(const QSize& design);
QRect scaled(const QRect& design);

// The font at a design pixel height, as this screen can draw it (see ScaledFont.h).
QFont designFont(const QString& family, int designPixels);

}  // namespace ardel
