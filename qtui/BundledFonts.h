// The fonts the windows were designed with, shipped with the program: metric-compatible
// "MS Sans Serif" (also standing in for "Microsoft Sans Serif") and "Tahoma". Without them a
// wider stand-in clips the texts.
#pragma once

#include <QStringList>

namespace ardel {

// Registers the bundled font files once per process; returns the families registered.
// They are looked for next to the program (<program dir>/../share/ardel33-update/fonts, as in
// the build tree and an installed tree), then in the system's copy of the same files.
const QStringList& loadBundledFonts();

}  // namespace ardel
