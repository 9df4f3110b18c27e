#include "view/ui/export_pictures.h"

#include <QPainter>

#include "platform/qt/gbk_qstring.h"
#include "view/gif_animation.h"
#include "view/piece_set_files.h"
#include "view/ui/piece_images.h"

namespace {

// A frame is shown for one second.
constexpr int kFrameDelay = 100;

QImage LoadPicture(const std::string& gbkPath, bool keyed) {
    if (keyed) return LoadKeyedPicture(gbkPath, PictureFormat::Bmp, 0);
    QImage image;
    image.load(platform::GbkToQString(gbkPath), "BMP");
    return image.convertToFormat(QImage::Format_ARGB32);
}

GifFrame FrameOf(const QImage& picture, const std::optional<ExportRect>& crop) {
    const QImage part =
        (crop ? picture.copy(crop->left, crop->top, crop->right - crop->left, crop->bottom - crop->top) : picture)
            .convertToFormat(QImage::Format_ARGB32);
    GifFrame frame{crop ? crop->left : 0, crop ? crop->top : 0, part.width(), part.height(), {}};
    frame.pixels.reserve(static_cast<std::size_t>(part.width()) * part.height());
    for (int y = 0; y < part.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(part.constScanLine(y));
        frame.pixels.insert(frame.pixels.end(), line, line + part.width());
    }
    return frame;
}

}  // namespace

ExportPictureSet LoadExportPictureSet(const std::string& programFolder) {
    ExportPictureSet set;
    std::vector<std::string> paths;
    if (auto folder = FolderExportSet(programFolder)) {
        paths = std::move(*folder);
        set.placement = kFolderSetPlacement;
    } else {
        const std::string builtin = programFolder + "res/export/animation/";
        paths.push_back(builtin + "board.bmp");
        for (int i = 1; i < kExportPictures; ++i) paths.push_back(builtin + kExportPictureNames[i] + ".bmp");
        set.placement = kAnimationBuiltinPlacement;
    }
    for (int i = 0; i < kExportPictures; ++i) set.pictures[i] = LoadPicture(paths[i], i > 0);
    return set;
}

QImage DrawExportPosition(const ExportPictureSet& set, const std::string& fen) {
    QImage picture = set.pictures[0].convertToFormat(QImage::Format_RGB32);
    if (picture.isNull()) return picture;
    QPainter painter(&picture);
    for (const PlacedPiece& piece : PlacePieces(fen, set.placement))
        painter.drawImage(piece.x, piece.y, set.pictures[piece.picture]);
    return picture;
}

bool SaveBoardBitmap(const QImage& picture, const std::string& gbkPath) {
    return !picture.isNull() && picture.save(platform::GbkToQString(gbkPath), "BMP");
}

bool SaveAnimatedRecord(const CChessGame& game, const ExportPictureSet& set, const std::string& gbkPath) {
    std::vector<GifFrame> frames;
    for (const AnimationFrame& planned : PlanAnimation(game, set.placement)) {
        const QImage picture = DrawExportPosition(set, planned.fen);
        if (picture.isNull()) return false;
        frames.push_back(FrameOf(picture, planned.crop));
    }
    return WriteGifAnimation(gbkPath, frames, kFrameDelay);
}
