#include "view/ui/board_painter.h"

#include <QDir>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include "common/temp_folder.h"
#include "common/test_paths.h"
#include "core/chess_game.h"
#include "core/fen.h"
#include "platform/qt/qt_test_app.h"
#include "view/ui/piece_images.h"

namespace {

const QRgb kKey = qRgb(255, 0, 255);
const QColor kRedPiece(200, 0, 0), kBlackPiece(0, 0, 200), kMarkColour(0, 200, 0);

// A tiny keyed picture: the key colour everywhere but a filled middle (pieces) or a ring with a
// key-coloured centre (the mark).
QImage KeyedFixture(int size, QColor ink, bool mark) {
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(kKey);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool edge = x == 0 || y == 0 || x == size - 1 || y == size - 1;
            const bool middle = x >= 3 && y >= 3 && x < size - 3 && y < size - 3;
            if (mark ? edge : middle) image.setPixelColor(x, y, ink);
        }
    return image;
}

// Writes a whole set folder of one variant under Piece/ of the program folder.
void WriteSet(const std::filesystem::path& folder, int size, const char* extension, const char* format) {
    std::filesystem::create_directories(folder);
    for (int slot = 0; slot < kPieceSlots; ++slot) {
        const QColor ink = slot == kMarkSlot ? kMarkColour : slot >= 7 ? kRedPiece : kBlackPiece;
        const QString file = QString::fromStdString((folder / (PieceSlotName(0, slot) + extension)).string());
        ASSERT_TRUE(KeyedFixture(size, ink, slot == kMarkSlot).save(file, format));
    }
}

class PieceImagesTest : public ::testing::Test {
protected:
    void SetUp() override { platform::QtTestApp(); }
    std::string Program() const { return folder.path().string() + "/"; }
    TempFolder folder;
};

TEST_F(PieceImagesTest, BmpSetIsKeyedByPixelTwoTwoAndTheMarkCentre) {
    WriteSet(folder / "Piece/small", 12, ".bmp", "BMP");
    PieceImages images;
    ASSERT_TRUE(images.LoadForId(kSmallSetId, "", Program()));
    EXPECT_EQ(images.Width(), 12);
    EXPECT_EQ(qAlpha(images.Slot(0).pixel(0, 0)), 0);
    EXPECT_EQ(images.Slot(7).pixelColor(6, 6), kRedPiece);
    EXPECT_EQ(images.Slot(0).pixelColor(6, 6), kBlackPiece);
    EXPECT_EQ(qAlpha(images.Slot(kMarkSlot).pixel(6, 6)), 0);
    EXPECT_EQ(images.Slot(kMarkSlot).pixelColor(0, 6), kMarkColour);
}

TEST_F(PieceImagesTest, PngAlphaKeptUnlessTheCornerIsPartlyTransparent) {
    const auto png = folder / "corner.png";
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 0));
    image.setPixel(5, 5, qRgba(10, 20, 30, 255));  // same colour as the key pixel, opaque
    ASSERT_TRUE(image.save(QString::fromStdString(png.string()), "PNG"));
    QImage alpha = LoadKeyedPicture(png.string(), PictureFormat::Png, 0);
    EXPECT_EQ(qAlpha(alpha.pixel(5, 5)), 255);

    image.fill(qRgba(10, 20, 30, 128));
    image.setPixel(5, 5, qRgba(90, 90, 90, 255));
    ASSERT_TRUE(image.save(QString::fromStdString(png.string()), "PNG"));
    QImage keyed = LoadKeyedPicture(png.string(), PictureFormat::Png, 0);
    EXPECT_EQ(qAlpha(keyed.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(keyed.pixel(5, 5)), 255);
}

TEST_F(PieceImagesTest, MissingOrUnknownSetsFallBackToTheBuiltInPictures) {
    WriteSet(folder / "res/pieces", 10, ".png", "PNG");
    const std::string userEntry = "9*9 png|0|" + Program() + "nowhere/";
    struct Case {
        int id;
        std::string entry;
    } cases[] = {{kLargeSetId, ""}, {32880, ""}, {0, ""}, {45003, ""}, {45003, userEntry}};
    for (const Case& c : cases) {
        PieceImages images;
        EXPECT_FALSE(images.LoadForId(c.id, c.entry, Program())) << c.id;
        EXPECT_EQ(images.Width(), 10) << c.id;
        EXPECT_FALSE(images.Slot(7).isNull()) << c.id;
    }
    std::filesystem::remove_all(folder / "res");
    PieceImages none;
    EXPECT_FALSE(none.LoadForId(kLargeSetId, "", Program()));
    EXPECT_EQ(none.Width(), 24);
    EXPECT_TRUE(none.Slot(0).isNull());
}

TEST_F(PieceImagesTest, UserSetReadFromItsEntry) {
    WriteSet(folder / "mine", 14, ".bmp", "BMP");
    PieceImages images;
    ASSERT_TRUE(images.LoadForId(45001, "14*14 bmp|0|" + Program() + "mine/", Program()));
    EXPECT_EQ(images.Width(), 14);
    EXPECT_EQ(qAlpha(images.Slot(3).pixel(2, 2)), 0);
    EXPECT_EQ(images.Slot(3).pixelColor(7, 7), kBlackPiece);
}

// Paints with fixture pieces so each probe knows the colour it must find.
class BoardPaintTest : public PieceImagesTest {
protected:
    void SetUp() override {
        PieceImagesTest::SetUp();
        WriteSet(folder / "Piece/middle", 42, ".png", "PNG");
        ASSERT_TRUE(pieces.LoadForId(kMiddleSetId, "", Program()));
        geometry.SetPieceSize(pieces.Width(), pieces.Height());
        geometry.Layout(600, true, true);
        pictures.board = QImage(10, 10, QImage::Format_RGB32);
        pictures.board.fill(QColor(230, 200, 140));
        pictures.fileDigits = QImage(18 * 8, 8, QImage::Format_RGB32);
        for (int i = 0; i < 18; ++i)  // each label cell its own colour
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) pictures.fileDigits.setPixel(i * 8 + x, y, qRgb(i * 10, 100, 100));
        options.boardAlpha = 255;
    }
    QImage Paint(const ViewCopy& copy, int markMove) const {
        QImage image = BuildBoardCache(QSize(700, 600), pictures, geometry, options);
        QPainter painter(&image);
        DrawMarksAndPieces(painter, pieces, geometry, copy, markMove);
        return image;
    }
    QColor At(const QImage& image, int square, int dx = 0, int dy = 0) const {
        const ViewPoint p = geometry.SquareCentre(square);
        return image.pixelColor(p.x + dx, p.y + dy);
    }
    PieceImages pieces;
    ViewGeometry geometry;
    BoardPictures pictures;
    DrawOptions options;
};

ViewCopy CopyOf(const char* fen, bool turned) {
    CChessGame game;
    EXPECT_EQ(SetPosition(fen, &game), 1);
    ViewCopy copy;
    copy.Load(game, turned);
    return copy;
}

TEST_F(BoardPaintTest, PiecesAndLastMoveMarksAtTheirSquares) {
    const ViewCopy copy = CopyOf("4k4/9/9/9/9/9/9/9/9/4K4 w - - 0 1", false);
    ASSERT_EQ(copy.pieceSquare[16], 0x37);
    const QImage image = Paint(copy, 0x3848);
    EXPECT_EQ(At(image, 0xC7), kRedPiece);
    EXPECT_EQ(At(image, 0x37), kBlackPiece);
    const int edge = -21;  // the mark's ring runs along the piece picture's edge
    EXPECT_EQ(At(image, 0x38, edge, 0), kMarkColour);
    EXPECT_EQ(At(image, 0x48, edge, 0), kMarkColour);
    EXPECT_NE(At(image, 0x58, edge, 0), kMarkColour);
    EXPECT_EQ(At(image, 0x37, edge, 0), QColor(230, 200, 140)) << "no mark where none was asked";
}

TEST_F(BoardPaintTest, TurnedViewShowsThePiecesAndNumbersTheOtherWayRound) {
    const char* fen = "4k4/9/9/9/9/9/9/9/9/4K4 w - - 0 1";
    options.turned = true;
    const QImage image = Paint(CopyOf(fen, true), 0);
    EXPECT_EQ(At(image, 0x37), kRedPiece);
    EXPECT_EQ(At(image, 0xC7), kBlackPiece);
    // The top row's first label: "１" (cell 0) normally, "一" (cell 9) turned.
    const int half = geometry.m_nPieceH / 2;
    const int x = geometry.m_rcGrid.left - 1 - 2 - half / 2 + 2;
    const int y = geometry.m_rcGrid.top - 1 - half - geometry.m_nPieceH / 16 - 1 - half + 2;
    EXPECT_EQ(image.pixelColor(x, y), QColor(90, 100, 100));
    options.turned = false;
    EXPECT_EQ(Paint(CopyOf(fen, false), 0).pixelColor(x, y), QColor(0, 100, 100));
}

TEST_F(BoardPaintTest, GridLinesRiverAndFrame) {
    const QImage image = Paint(ViewCopy{}, 0);
    const int x0 = geometry.m_rcGrid.left - 1, y0 = geometry.m_rcGrid.top - 1, s = geometry.m_nSquareW;
    EXPECT_EQ(image.pixelColor(x0 + s / 2, y0 + s), QColor(Qt::black)) << "second horizontal line";
    EXPECT_EQ(image.pixelColor(x0 + s, y0 + s / 2), QColor(Qt::black)) << "second file's line";
    EXPECT_NE(image.pixelColor(x0 + s, y0 + 4 * s + s / 2), QColor(Qt::black)) << "the river is open";
    EXPECT_EQ(image.pixelColor(x0, y0 + 4 * s + s / 2), QColor(Qt::black)) << "the frame crosses the river";
    EXPECT_EQ(image.pixelColor(x0 - 3, y0 + s), QColor(Qt::black)) << "outer frame";
    EXPECT_NE(image.pixelColor(x0 - 2, y0 + s), QColor(Qt::black)) << "gap between the frames";
}

// On a screen scaled by two the layer is drawn at the screen's pixels: twice the size, a grid
// line one screen pixel wide and black (a layer of the window's units blown up made it a grey
// smear of two), and each numeral cell filled with its own colour.
TEST_F(BoardPaintTest, LayerAtTwiceTheScreensPixels) {
    const QImage image = BuildBoardCache(QSize(700, 600), pictures, geometry, options, 1.0, 2.0);
    EXPECT_EQ(image.size(), QSize(2 * 705, 2 * 605));
    EXPECT_EQ(image.devicePixelRatio(), 2.0);
    const int x0 = geometry.m_rcGrid.left - 1, y0 = geometry.m_rcGrid.top - 1, s = geometry.m_nSquareW;
    EXPECT_EQ(image.pixelColor(2 * (x0 + s / 2), 2 * (y0 + s)), QColor(Qt::black)) << "second horizontal line";
    const int half = geometry.m_nPieceH / 2;
    const int x = geometry.m_rcGrid.left - 1 - 2 - half / 2 + 2;
    const int y = geometry.m_rcGrid.top - 1 - half - geometry.m_nPieceH / 16 - 1 - half + 2;
    EXPECT_EQ(image.pixelColor(2 * x, 2 * y), QColor(0, 100, 100)) << "the first numeral";
}

TEST_F(BoardPaintTest, ArrowTintsThePathBetweenItsSquares) {
    QImage image = Paint(ViewCopy{}, 0);
    const QColor before = At(image, 0x77);
    QPainter painter(&image);
    DrawArrow(painter, geometry, 0x7797, true);
    painter.end();
    const ViewPoint a = geometry.SquareCentre(0x77), b = geometry.SquareCentre(0x97);
    const QColor middle = image.pixelColor((a.x + b.x) / 2 + 1, (a.y + b.y) / 2);
    EXPECT_GT(middle.red(), before.red() - 5);
    EXPECT_LT(middle.green(), before.green() - 40) << "red arrow over the board";
    EXPECT_LT(image.pixelColor(b.x + 1, b.y - 10).green(), before.green() - 40) << "the head on the to-square";
}

TEST_F(BoardPaintTest, PaletteShowsOffBoardPiecesInTheirCells) {
    const ViewCopy copy = CopyOf("4k4/9/9/9/9/9/9/9/9/4K4 w - - 0 1", false);
    QImage image = Paint(copy, 0);
    QPainter painter(&image);
    DrawPalette(painter, pieces, geometry, copy, {});
    painter.end();
    const auto cellCentre = [&](int id) {
        const ViewPoint cell = PaletteCell(id);
        return QPoint(geometry.m_rcPalette.left + cell.x * geometry.m_nSquareW + 1 + 21,
                      geometry.m_rcPalette.top + cell.y * geometry.m_nSquareH + 1 + 21);
    };
    EXPECT_EQ(image.pixelColor(cellCentre(17)), kBlackPiece) << "black rook, off the board";
    EXPECT_EQ(image.pixelColor(cellCentre(33)), kRedPiece) << "red rook, off the board";
    EXPECT_EQ(image.pixelColor(cellCentre(16)), QColor(0, 128, 0)) << "black king stands on the board";
    EXPECT_EQ(At(image, 0x37), kBlackPiece);
}

// Screenshots with the shipped pictures, for people to look at.
TEST(BoardScreenshots, StartAndMiddlegameAtEachSize) {
    platform::QtTestApp();
    const std::string program = SourceFolder() + "/res/";
    BoardPictures pictures;
    pictures.board.load(QString::fromStdString(program + "board.png"));
    pictures.background.load(QString::fromStdString(program + "background.png"));
    pictures.fileDigits.load(QString::fromStdString(program + "file_digits.png"));
    const QString shots = QString::fromStdString(BuildFolder() + "/screenshots");
    QDir().mkpath(shots);
    struct Position {
        const char* name;
        const char* fen;
        int mark;
    } positions[] = {
        {"start", START_FEN, 0},
        {"middlegame", "2bakab2/9/2n1c1n2/p3p1p1p/2p6/6P2/P1P1r3P/2N1C1N2/4A4/1RBAK1B2 w - - 0 1", 0x8987},
    };
    for (auto [id, name] : {std::pair{kSmallSetId, "small"}, {kMiddleSetId, "middle"}, {kLargeSetId, "large"}}) {
        PieceImages pieces;
        ASSERT_TRUE(pieces.LoadForId(id, "", program)) << name;
        ViewGeometry geometry;
        geometry.SetPieceSize(pieces.Width(), pieces.Height());
        geometry.Layout(geometry.m_nBoardH + 60, true, true);
        for (const Position& p : positions) {
            QImage image = BuildBoardCache(QSize(geometry.m_nBoardW + 20, geometry.m_nBoardH + 20), pictures, geometry,
                                           DrawOptions{.boardAlpha = 255});
            QPainter painter(&image);
            DrawMarksAndPieces(painter, pieces, geometry, CopyOf(p.fen, false), p.mark);
            if (p.mark) DrawArrow(painter, geometry, 0x7A5A, true);
            painter.end();
            EXPECT_TRUE(image.save(shots + "/board_" + p.name + "_" + name + ".png"));
        }
    }
}

}  // namespace
