/*
 * Grabs each window into a pixmap, paints the pixmaps one below the other on a white sheet as wide
 * as the widest of them, and saves the sheet as PNG after making the folder if needed.
 */
#include "tests/qtui/Screenshots.h"

#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace ardel::test {

bool saveScreenshot(const QString& name, const QList<QWidget*>& windows) {
    QList<QPixmap> parts;
    int width = 0;
    int height = 0;
    for (QWidget* w : windows) {
        parts << w->grab();
        width = std::max(width, parts.back().width());
        height += parts.back().height();
    }
    QPixmap sheet(width, height);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int y = 0;
    for (const QPixmap& p : parts) {
        painter.drawPixmap(0, y, p);
        y += p.height();
    }
    // The painter must let go of the sheet before it is saved.
    painter.end();
    const QDir dir(ARDEL_SCREENSHOT_DIR);
    return QDir().mkpath(dir.path()) && sheet.save(dir.filePath(name + ".png"));
}

}  // namespace ardel::test
