#include "view/ui/piece_images.h"

#include "platform/qt/gbk_qstring.h"

QImage LoadKeyedPicture(const std::string& gbkPath, PictureFormat format, int slot) {
    QImage image;
    const char* name = PictureFormatName(format);
    if (*name == '\0' || !image.load(platform::GbkToQString(gbkPath), name)) return {};
    const bool hasAlpha = image.hasAlphaChannel();
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (!NeedsColourKey(format, hasAlpha, qAlpha(image.pixel(0, 0)))) return image;
    const auto [kx, ky] = KeyPixel(slot, image.width(), image.height());
    if (kx >= image.width() || ky >= image.height()) return image;
    const QRgb key = image.pixel(kx, ky);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == key) line[x] = 0;
    }
    return image;
}

bool PieceImages::Load(const PieceSetFiles& files, const std::string& programFolder) {
    if (!files.HasFiles()) {
        LoadBuiltin(programFolder);
        return false;
    }
    for (int slot = 0; slot < kPieceSlots; ++slot)
        m_images[slot] = LoadKeyedPicture(files.paths[slot], files.format, slot);
    const QImage& mark = m_images[kMarkSlot];
    // Without a readable mark the set has no size; the built-in set keeps the board usable.
    if (mark.isNull()) {
        LoadBuiltin(programFolder);
        return false;
    }
    m_width = mark.width();
    m_height = mark.height();
    return true;
}

bool PieceImages::LoadForId(int id, const std::string& userEntry, const std::string& programFolder) {
    if (IsUserPieceSetId(id)) return Load(ParseUserSetEntry(userEntry), programFolder);
    return Load(FindBuiltinSet(programFolder, id), programFolder);
}

void PieceImages::LoadBuiltin(const std::string& programFolder) {
    for (int slot = 0; slot < kPieceSlots; ++slot)
        m_images[slot] =
            LoadKeyedPicture(programFolder + "res/pieces/" + PieceSlotName(0, slot) + ".png", PictureFormat::Png, slot);
    // The built-in set's size is its black king's; without the files a small empty set remains.
    m_width = m_images[0].isNull() ? 24 : m_images[0].width();
    m_height = m_images[0].isNull() ? 24 : m_images[0].height();
}
