#include "view/ui/mini_board_images.h"

#include "platform/file_names.h"
#include "platform/qt/gbk_qstring.h"
#include "view/piece_set_files.h"

MiniBoardImages g_miniBoardImages;

namespace {

constexpr const char* kNames[kMiniBoardPictures] = {"MiniBoard", "bk", "br", "bc", "bh", "be", "bg", "bp",
                                                    "rk",        "rr", "rc", "rh", "re", "rg", "rp", "mm"};

QImage Keyed(const QImage& picture, QRgb key) {
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] | 0xFF000000u) == (key | 0xFF000000u)) line[x] = 0;
    }
    return image;
}

}  // namespace

bool MiniBoardImages::Load(const std::string& programFolder) {
    if (LoadFrom(programFolder + "Piece/MiniBoard/", "bmp")) return true;
    LoadFrom(programFolder + "res/miniboard/", "bmp");
    return false;
}

bool MiniBoardImages::LoadFrom(const std::string& folder, const char* extension) {
    std::array<QImage, kMiniBoardPictures> loaded;
    for (int i = 0; i < kMiniBoardPictures; ++i) {
        const std::string path = folder + kNames[i] + "." + extension;
        if (!platform::IsRegularFile(path) || !loaded[static_cast<std::size_t>(i)].load(platform::GbkToQString(path)))
            return false;
    }
    const QImage& mark = loaded[kMiniMarkPicture];
    // One see-through colour for every piece: the mark's centre, which its frame leaves open.
    const QRgb key = mark.pixel(mark.width() / 2, mark.height() / 2);
    m_images[0] = Keyed(loaded[0], qRgb(255, 255, 255));
    for (int i = 1; i < kMiniBoardPictures; ++i)
        m_images[static_cast<std::size_t>(i)] = Keyed(loaded[static_cast<std::size_t>(i)], key);
    m_width = mark.width();
    m_height = mark.height();
    m_key = QColor(key);
    return true;
}

void MiniBoardImages::Free() {
    m_images = {};
    m_width = m_height = 0;
}

void LoadMiniBoardImages(const std::string& programFolder) {
    g_miniBoardImages.Free();
    g_miniBoardImages.Load(programFolder);
}
