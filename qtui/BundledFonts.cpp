#include "qtui/BundledFonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>

namespace ardel {

namespace {
const char* const kFontFiles[] = {"ms_sans_serif.ttf", "tahoma.ttf"};

QStringList fontFolders() {
    return {QDir(QCoreApplication::applicationDirPath()).filePath("../" ARDEL_FONTS_DIR),
            // Debian's fonts-wine, where the bundled files come from.
            "/usr/share/wine/fonts"};
}

QStringList registerFonts() {
    QStringList families;
    for (const char* file : kFontFiles) {
        for (const QString& folder : fontFolders()) {
            const QString path = QDir(folder).filePath(file);
            if (!QFile::exists(path)) continue;
            const int id = QFontDatabase::addApplicationFont(path);
            if (id >= 0) {
                families << QFontDatabase::applicationFontFamilies(id);
                break;
            }
        }
    }
    // The later TrueType version of the same design, with the same metrics.
    QFont::insertSubstitution("Microsoft Sans Serif", "MS Sans Serif");
    return families;
}
}  // namespace

const QStringList& loadBundledFonts() {
    static const QStringList families = registerFonts();
    return families;
}

}  // namespace ardel
