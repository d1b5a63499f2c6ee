// A design font as a screen of another scale can draw it. The bundled "MS Sans Serif" is a
// bitmap face without outlines, and Qt knows one strike of it: asked for any other device size,
// or drawn through a device pixel ratio, it keeps the strike's glyphs while it lays the text out
// at the size asked for, and the letters stand apart ("C o m p o r t :"). Off design scale the
// bundled scalable "Tahoma" stands in, sized so that its texts run as wide as the bitmap
// face's do at design size.
#pragma once

#include <QFont>

namespace ardel {

inline const QString kScalableStandIn = "Tahoma";

// family at designPixels on a screen of deviceScale device pixels per design pixel and
// ratio device pixels per Qt pixel (the font's size is in Qt pixels).
QFont fontAtScale(const QString& family, int designPixels, double deviceScale, double ratio);

}  // namespace ardel
