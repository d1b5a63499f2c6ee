#include "qtui/ScaledFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "qtui/BundledFonts.h"

namespace ardel {

namespace {
// Letters in the proportions of the windows' texts, to compare the widths of two faces.
const QString kWidthSample = "Comport: Update ARDEL33 V3.80 succesfully completed. 0123456789 %-/";
constexpr int kMeasuringPixels = 100;  // large, so that hinting rounds the widths little

bool drawsAtAnySize(const QFont& font) { return QFontDatabase::isSmoothlyScalable(QFontInfo(font).family()); }

QFont atPixels(const QString& family, double pixels) {
    QFont font(family);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    return font;
}

// The stand-in's size in design pixels at which its texts are as wide as `design`'s.
double standInPixels(const QFont& design) {
    const QFont standIn = atPixels(kScalableStandIn, kMeasuringPixels);
    return kMeasuringPixels * QFontMetricsF(design).horizontalAdvance(kWidthSample) /
           QFontMetricsF(standIn).horizontalAdvance(kWidthSample);
}
}  // namespace

QFont fontAtScale(const QString& family, int designPixels, double deviceScale, double ratio) {
    loadBundledFonts();
    const QFont design = atPixels(family, designPixels);
    const bool atDesignScale = deviceScale == 1.0 && ratio == 1.0;
    if (atDesignScale || drawsAtAnySize(design)) return atPixels(family, designPixels * deviceScale / ratio);
    return atPixels(kScalableStandIn, standInPixels(design) * deviceScale / ratio);
}

}  // namespace ardel
