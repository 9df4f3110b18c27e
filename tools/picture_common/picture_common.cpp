#include "picture_common.h"

#include <cstdio>

QFont BoldGlyphFont(int pixels) {
    QFont font("WenQuanYi Zen Hei");
    font.setPixelSize(pixels);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

bool SavePicture(const QImage& image, const QString& path, const char* tool) {
    if (image.save(path)) return true;
    std::fprintf(stderr, "%s: cannot write %s\n", tool, qPrintable(path));
    return false;
}

std::optional<QDir> OutputFolderArgument(int argc, char** argv, const char* tool) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s RES_FOLDER\n", tool);
        return std::nullopt;
    }
    return QDir(QString::fromLocal8Bit(argv[1]));
}
