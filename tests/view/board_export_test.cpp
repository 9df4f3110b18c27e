// The board picture's and the animated record's plan (pieces at their cells, frames cut to the
// moved squares) and the GIF writer, read back with giflib.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "../common/temp_folder.h"
#include "../core/test_support.h"
#include "core/notation.h"
#include "view/board_export_plan.h"
#include "view/gif_animation.h"

using namespace test_support;

namespace {

TEST(ExportPlan, PiecesOfAFenAtTheirCells) {
    const std::vector<PlacedPiece> start = PlacePieces(START_FEN, kFolderSetPlacement);
    ASSERT_EQ(start.size(), 32u);
    auto at = [&](int x, int y) {
        for (const PlacedPiece& piece : start)
            if (piece.x == x && piece.y == y) return piece.picture;
        return 0;
    };
    EXPECT_EQ(at(3, 3), 12);                    // black rook, top left
    EXPECT_EQ(at(3 + 24 * 4, 3), 8);            // black king
    EXPECT_EQ(at(3 + 24 * 1, 3 + 24 * 2), 13);  // black cannon
    EXPECT_EQ(at(3 + 24 * 4, 3 + 24 * 9), 1);   // red king
    EXPECT_EQ(at(3 + 24 * 8, 3 + 24 * 6), 7);   // red pawn
    // Other letters for the same pieces, and the cells of a set with another origin and pitch.
    constexpr ExportPlacement kWideCells{14, 20, 28};
    const std::vector<PlacedPiece> other = PlacePieces("4k4/4q4/4e4/9/9/9/9/4N4/4Q4/4K4 w - - 0 1", kWideCells);
    ASSERT_EQ(other.size(), 6u);
    EXPECT_EQ(other[0].picture, 8);
    EXPECT_EQ(other[1].picture, 9);
    EXPECT_EQ(other[2].picture, 10);
    EXPECT_EQ(other[3].picture, 4);
    EXPECT_EQ(other[4].picture, 2);
    EXPECT_EQ(other[5].picture, 1);
    EXPECT_EQ(other[5].x, 14 + 28 * 4);
    EXPECT_EQ(other[5].y, 20 + 28 * 9);
    // Reading stops at the end of the placement field and after the tenth row.
    EXPECT_EQ(PlacePieces("4k4/9/9/9/9/9/9/9/9/4K4/RRRR w", kFolderSetPlacement).size(), 2u);
    EXPECT_EQ(PlacePieces("4k4 RRR", kFolderSetPlacement).size(), 1u);
}

TEST(ExportPlan, FramesCutToTheMovedSquares) {
    auto game = GameFromFen(START_FEN);
    for (const char* move : {"h2e2", "h9g7", "b0c2"}) game->MakeMove(IccsToMove(move));
    game->m_nLastPly = game->m_nPly;
    game->UndoMove();  // the shown ply does not matter
    const std::vector<AnimationFrame> frames = PlanAnimation(*game, kFolderSetPlacement);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].fen, START_FEN);
    EXPECT_FALSE(frames[0].crop);
    // h2e2: files 7 and 4 on row 7.
    EXPECT_EQ(frames[1].crop, (ExportRect{3 + 24 * 4, 3 + 24 * 7, 3 + 24 * 7 + 18, 3 + 24 * 7 + 18}));
    // h9g7: file 7 row 0 to file 6 row 2.
    EXPECT_EQ(frames[2].crop, (ExportRect{3 + 24 * 6, 3, 3 + 24 * 7 + 18, 3 + 24 * 2 + 18}));
    EXPECT_EQ(frames[3].fen, "rnbakab1r/9/1c4nc1/p1p1p1p1p/9/9/P1P1P1P1P/1CN1C4/9/R1BAKABNR b - - 0 1");
    EXPECT_EQ(PlanAnimation(*game, kAnimationBuiltinPlacement)[1].crop,
              (ExportRect{1 + 24 * 4, 1 + 24 * 7, 1 + 24 * 7 + 18, 1 + 24 * 7 + 18}));
}

GifFrame Filled(int left, int top, int width, int height, std::uint32_t colour) {
    return {left, top, width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, colour)};
}

struct GifReader {
    explicit GifReader(const std::string& path) {
        int error = 0;
        gif = DGifOpenFileName(path.c_str(), &error);
        if (gif && DGifSlurp(gif) != GIF_OK) {
            DGifCloseFile(gif, &error);
            gif = nullptr;
        }
    }
    ~GifReader() {
        int error = 0;
        if (gif) DGifCloseFile(gif, &error);
    }
    GifFileType* gif = nullptr;
};

TEST(GifAnimation, FramesPaletteDelayAndLoopReadBack) {
    TempFolder folder;
    const std::string path = (folder / "game.gif").string();
    GifFrame first = Filled(0, 0, 40, 30, 0xFFC89650);
    first.pixels[40 * 29] = 0xFFB01818;
    first.pixels[40 * 29 + 1] = 0x00F0E0D0;  // alpha plays no part
    const std::vector<GifFrame> frames{first, Filled(5, 7, 18, 18, 0xFFB01818), Filled(20, 3, 10, 20, 0xFFC89650)};
    ASSERT_TRUE(WriteGifAnimation(path, frames, 100));

    GifReader reader(path);
    ASSERT_NE(reader.gif, nullptr);
    GifFileType* gif = reader.gif;
    EXPECT_EQ(gif->SWidth, 40);
    EXPECT_EQ(gif->SHeight, 30);
    ASSERT_NE(gif->SColorMap, nullptr);
    EXPECT_LE(gif->SColorMap->ColorCount, 256);
    ASSERT_EQ(gif->ImageCount, 3);
    bool loops = false;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        EXPECT_EQ(image.ImageDesc.Left, frames[i].left);
        EXPECT_EQ(image.ImageDesc.Top, frames[i].top);
        EXPECT_EQ(image.ImageDesc.Width, frames[i].width);
        EXPECT_EQ(image.ImageDesc.Height, frames[i].height);
        EXPECT_EQ(image.ImageDesc.ColorMap, nullptr);
        GraphicsControlBlock control{};
        ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
        EXPECT_EQ(control.DelayTime, 100);
        EXPECT_EQ(control.DisposalMode, DISPOSAL_UNSPECIFIED);
        for (int e = 0; e < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::string(reinterpret_cast<char*>(block.Bytes), 11) == "NETSCAPE2.0") {
                ASSERT_LT(e + 1, image.ExtensionBlockCount);
                const ExtensionBlock& loop = image.ExtensionBlocks[e + 1];
                ASSERT_EQ(loop.ByteCount, 3);
                EXPECT_EQ(loop.Bytes[0], 1);
                EXPECT_EQ(loop.Bytes[1] | loop.Bytes[2] << 8, 0);  // endless
                loops = true;
            }
        }
    }
    EXPECT_TRUE(loops);
    // Colours present in the first frame come back exactly.
    auto colourAt = [&](int frame, int index) {
        const GifColorType& c = gif->SColorMap->Colors[gif->SavedImages[frame].RasterBits[index]];
        return 0xFF000000u | c.Red << 16 | c.Green << 8 | c.Blue;
    };
    EXPECT_EQ(colourAt(1, 0), 0xFFB01818u);
    EXPECT_EQ(colourAt(2, 0), 0xFFC89650u);
    EXPECT_EQ(colourAt(0, 40 * 29 + 1), 0xFFF0E0D0u);
}

TEST(GifAnimation, ManyColoursReducedToAPaletteOf256) {
    TempFolder folder;
    const std::string path = (folder / "many.gif").string();
    GifFrame first = Filled(0, 0, 64, 8, 0);
    for (std::size_t i = 0; i < first.pixels.size(); ++i)
        first.pixels[i] =
            0xFF000000u | static_cast<std::uint32_t>(i % 64 * 4) << 16 | static_cast<std::uint32_t>(i / 64 * 30);
    ASSERT_TRUE(WriteGifAnimation(path, {first, Filled(8, 0, 8, 8, 0xFFFC00D2)}, 100));
    GifReader reader(path);
    ASSERT_NE(reader.gif, nullptr);
    ASSERT_EQ(reader.gif->ImageCount, 2);
    EXPECT_LE(reader.gif->SColorMap->ColorCount, 256);
    // 512 colours in: far more than 16 shades come out, each close to its own.
    std::set<int> used;
    int worst = 0;
    for (int i = 0; i < 64 * 8; ++i) {
        const int index = reader.gif->SavedImages[0].RasterBits[i];
        used.insert(index);
        const GifColorType& c = reader.gif->SColorMap->Colors[index];
        const std::uint32_t drawn = first.pixels[static_cast<std::size_t>(i)];
        worst = std::max({worst, std::abs(c.Red - static_cast<int>(drawn >> 16 & 0xFF)),
                          std::abs(c.Green - static_cast<int>(drawn >> 8 & 0xFF)),
                          std::abs(c.Blue - static_cast<int>(drawn & 0xFF))});
    }
    EXPECT_GT(used.size(), 128u);
    EXPECT_LE(worst, 16);
}

TEST(GifAnimation, RefusesWhatItCannotWrite) {
    TempFolder folder;
    EXPECT_FALSE(WriteGifAnimation((folder / "none.gif").string(), {}, 100));
    EXPECT_FALSE(WriteGifAnimation((folder / "missing" / "a.gif").string(), {Filled(0, 0, 4, 4, 0xFF000000)}, 100));
    GifFrame broken = Filled(0, 0, 4, 4, 0xFF000000);
    broken.pixels.pop_back();
    EXPECT_FALSE(WriteGifAnimation((folder / "broken.gif").string(), {broken}, 100));
}

}  // namespace
