// The export set drawn from a user's mini-board set, and a real game's animated record drawn from
// the built-in set and read back with giflib.
#include "view/ui/export_pictures.h"

#include <QGuiApplication>

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "base/program_folder.h"
#include "common/screenshots.h"
#include "common/temp_folder.h"
#include "common/test_paths.h"
#include "core/chess_game.h"
#include "core/fen.h"
#include "core/records/record.h"
#include "platform/qt/qt_test_app.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace export_pictures_cases {

constexpr QRgb kKey = 0xFFFF00FF;
constexpr QRgb kBoardColour = 0xFF208040;
constexpr QRgb kRed = 0xFFC80000, kBlack = 0xFF0000C8;

// A program folder holding only the built-in export pictures: the shipped mini-board set, which
// exports prefer, is left out.
std::string BuiltinOnlyFolder(const TempFolder& folder) {
    std::filesystem::create_directories(folder / "res");
    std::filesystem::copy(ProgramFolder() + "res/export", folder / "res" / "export",
                          std::filesystem::copy_options::recursive);
    return (folder / "").string();
}

// A user's mini-board set: a plain board and 18-pixel pieces, a keyed ring around a filled middle.
void WriteMiniBoardSet(const std::filesystem::path& programFolder) {
    const std::filesystem::path folder = programFolder / "Piece" / "MiniBoard";
    std::filesystem::create_directories(folder);
    QImage board(216, 240, QImage::Format_RGB32);
    board.fill(kBoardColour);
    ASSERT_TRUE(board.save(QString::fromStdString((folder / "MiniBoard.bmp").string()), "BMP"));
    for (int i = 1; i < kExportPictures; ++i) {
        QImage piece(18, 18, QImage::Format_RGB32);
        piece.fill(kKey);
        for (int y = 3; y < 15; ++y)
            for (int x = 3; x < 15; ++x) piece.setPixel(x, y, i <= 7 ? kRed : kBlack);
        ASSERT_TRUE(piece.save(
            QString::fromStdString((folder / (std::string(kExportPictureNames[i]) + ".bmp")).string()), "BMP"));
    }
}

TEST(ExportPictureSet, UserMiniBoardSetAtItsCells) {
    platform::QtTestApp();
    TempFolder folder;
    WriteMiniBoardSet(folder.path());
    const std::string program = folder.path().string() + "/";
    const ExportPictureSet set = LoadExportPictureSet(program);
    EXPECT_EQ(set.placement.originX, 3);
    const QImage picture = DrawExportPosition(set, "4k4/9/9/9/9/9/9/9/4A4/3K5 w - - 0 1");
    EXPECT_EQ(picture.size(), QSize(216, 240));
    EXPECT_EQ(picture.pixel(3 + 24 * 4 + 9, 3 + 9), kBlack);                 // black king
    EXPECT_EQ(picture.pixel(3 + 24 * 3 + 9, 3 + 24 * 9 + 9), kRed);          // red king
    EXPECT_EQ(picture.pixel(3 + 24 * 4 + 9, 3 + 24 * 8 + 9), kRed);          // red advisor
    EXPECT_EQ(picture.pixel(3 + 24 * 3 + 1, 3 + 24 * 9 + 1), kBoardColour);  // keyed rim
    EXPECT_EQ(picture.pixel(3 + 24 * 5 + 9, 3 + 9), kBoardColour);
    // One missing file and the built-in set takes its place.
    std::filesystem::remove(folder / "Piece" / "MiniBoard" / "bp.bmp");
    EXPECT_EQ(LoadExportPictureSet(program).placement.originX, 1);
}

struct GifFile {
    explicit GifFile(const std::string& path) {
        int error = 0;
        gif = DGifOpenFileName(path.c_str(), &error);
        if (gif && DGifSlurp(gif) != GIF_OK) {
            DGifCloseFile(gif, &error);
            gif = nullptr;
        }
    }
    ~GifFile() {
        int error = 0;
        if (gif) DGifCloseFile(gif, &error);
    }
    GifFileType* gif = nullptr;
};

TEST(AnimatedRecord, RealGameAsGif) {
    platform::QtTestApp();
    auto game = std::make_unique<CChessGame>();
    CChessRecord record;
    ASSERT_TRUE(record.ReadRecordFile(*game, DataFolder() + "/pgn/chinese-notation-gbk.pgn").ok);
    const int plies = game->m_nLastPly - 1;
    ASSERT_EQ(plies, 25);
    TempFolder folder;
    const std::string path = (folder / "qvxn.gif").string();
    const ExportPictureSet set = LoadExportPictureSet(BuiltinOnlyFolder(folder));
    ASSERT_TRUE(SaveAnimatedRecord(*game, set, path));
    const std::vector<AnimationFrame> plan = PlanAnimation(*game, set.placement);
    SaveShot(DrawExportPosition(set, plan.back().fen), "animated_record_last_position");

    GifFile file(path);
    ASSERT_NE(file.gif, nullptr);
    GifFileType* gif = file.gif;
    EXPECT_EQ(gif->SWidth, 212);
    EXPECT_EQ(gif->SHeight, 236);
    ASSERT_NE(gif->SColorMap, nullptr);
    EXPECT_LE(gif->SColorMap->ColorCount, 256);
    // The start position keeps the shades of the pieces' anti-aliased characters: its hundreds of
    // colours come out of the palette each close to the one drawn (16 made blotches of them).
    const QImage start = DrawExportPosition(set, plan.front().fen);
    std::set<QRgb> shades;
    for (int y = 0; y < start.height(); ++y)
        for (int x = 0; x < start.width(); ++x) shades.insert(start.pixel(x, y));
    ASSERT_GT(shades.size(), 64u);
    const SavedImage& first = gif->SavedImages[0];
    ASSERT_EQ(first.ImageDesc.Width * first.ImageDesc.Height, start.width() * start.height());
    int worst = 0;
    for (int y = 0; y < start.height(); ++y)
        for (int x = 0; x < start.width(); ++x) {
            const GifColorType& c = gif->SColorMap->Colors[first.RasterBits[y * start.width() + x]];
            const QRgb drawn = start.pixel(x, y);
            worst = std::max({worst, std::abs(c.Red - qRed(drawn)), std::abs(c.Green - qGreen(drawn)),
                              std::abs(c.Blue - qBlue(drawn))});
        }
    EXPECT_LE(worst, 12) << "the largest difference of a colour channel";
    // Readable by others as every saved file is (giflib alone made it the owner's only).
    const mode_t mask = umask(0);
    umask(mask);
    struct stat written {};
    ASSERT_EQ(stat(path.c_str(), &written), 0);
    EXPECT_EQ(written.st_mode & 0777, 0666 & ~mask);
    ASSERT_EQ(gif->ImageCount, plies + 1);
    int loops = 0;
    for (int i = 0; i < gif->ImageCount; ++i) {
        SCOPED_TRACE(i);
        const GifImageDesc& desc = gif->SavedImages[i].ImageDesc;
        GraphicsControlBlock control{};
        ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
        EXPECT_EQ(control.DelayTime, 100);
        EXPECT_EQ(desc.ColorMap, nullptr);
        const ExportRect whole{0, 0, 212, 236};
        const ExportRect rect = plan[static_cast<std::size_t>(i)].crop.value_or(whole);
        EXPECT_EQ(desc.Left, rect.left);
        EXPECT_EQ(desc.Top, rect.top);
        EXPECT_EQ(desc.Width, rect.right - rect.left);
        EXPECT_EQ(desc.Height, rect.bottom - rect.top);
        for (int e = 0; e + 1 < gif->SavedImages[i].ExtensionBlockCount; ++e) {
            const ExtensionBlock& block = gif->SavedImages[i].ExtensionBlocks[e];
            if (block.Function == APPLICATION_EXT_FUNC_CODE &&
                std::string(reinterpret_cast<char*>(block.Bytes), block.ByteCount) == "NETSCAPE2.0") {
                const ExtensionBlock& count = gif->SavedImages[i].ExtensionBlocks[e + 1];
                EXPECT_EQ(count.Bytes[1] | count.Bytes[2] << 8, 0);
                ++loops;
            }
        }
    }
    EXPECT_EQ(loops, 1);
    // The first move, the cannon h2e2, spans files e to h of row 7.
    EXPECT_EQ(gif->SavedImages[1].ImageDesc.Left, 1 + 24 * 4);
    EXPECT_EQ(gif->SavedImages[1].ImageDesc.Top, 1 + 24 * 7);
    EXPECT_EQ(gif->SavedImages[1].ImageDesc.Width, 24 * 3 + 18);
}

}  // namespace export_pictures_cases
}  // namespace
