/*
 * Builds the program icon from one PNG per size folder under :/icons, so added sizes need no code
 * change.
 */
#include "qtui/AppIcon.h"

#include <QDirIterator>

namespace ardel {

QIcon applicationIcon() {
    // The resource holds packaging/icons/hicolor/<n>x<n>/apps/ardel33-update.png.
    QIcon icon;
    QDirIterator sizes(":/icons", QDir::Dirs | QDir::NoDotAndDotDot);
    while (sizes.hasNext()) icon.addFile(sizes.next() + "/apps/ardel33-update.png");
    return icon;
}

}  // namespace ardel
