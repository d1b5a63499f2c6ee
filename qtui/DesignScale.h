// Positions, sizes and font heights of the windows are design pixels (frontend/FormDesign.h),
// shown scaled with the screen's logical DPI by the Qt window's rule: never below design size,
// so that 96 and 120 dpi both show the design size and 192 dpi shows 1.6 times it.
#pragma once

#include <QFont>
#include <QRect>

#include "frontend/FormDesign.h"

namespace ardel {

// Qt's own pixels (already scaled by the device pixel ratio) per design pixel, for the
// primary screen.
double designScale();

int scaled(int designPixels);
QSize scaled(const QSize& design);
QRect scaled(const QRect& design);
QRect scaled(const form_design::DesignRect& design);
QPoint scaled(const form_design::DesignPoint& design);

// A form's font at its design pixel height, as this screen can draw it (see ScaledFont.h).
QFont designFont(const form_design::FormFace& face);

}  // namespace ardel
