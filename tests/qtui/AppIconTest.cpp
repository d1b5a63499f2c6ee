// The window's icon is the drawing the package installs: every hicolor PNG, pixel for pixel.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QGuiApplication>
#include <QImage>

#include "qtui/AppIcon.h"

namespace ardel {
namespace {

TEST(AppIcon, HoldsEveryInstalledSizePixelForPixel) {
    int argc = 1;
    char name[] = "app_icon_tests";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);

    const QIcon icon = applicationIcon();
    const QList<QSize> sizes = icon.availableSizes();
    int installed = 0;
    QDirIterator files(ARDEL_ICON_DIR, {"ardel33-update.png"}, QDir::Files, QDirIterator::Subdirectories);
    // Compared premultiplied: a pixmap keeps no colour under fully transparent pixels.
    while (files.hasNext()) {
        const QImage expected = QImage(files.next()).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(expected.isNull()) << files.filePath().toStdString();
        ++installed;
        EXPECT_TRUE(sizes.contains(expected.size())) << files.filePath().toStdString();
        const QImage shown =
            icon.pixmap(expected.size()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(shown, expected) << files.filePath().toStdString();
    }
    EXPECT_GE(installed, 1);
    EXPECT_EQ(sizes.size(), installed);
}

}  // namespace
}  // namespace ardel
