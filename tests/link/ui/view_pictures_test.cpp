// Our own board view's pictures as the other program's board: the board layer and the pieces of
// each shipped piece set, painted as the view paints them, red or black at the bottom, read by
// the recognisers calibrated on the start position: square codes at every set's pitch, templates
// and deep recognition at the pitch within their range (the large set).
#include <QDir>
#include <QGuiApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include "common/test_paths.h"
#include "core/chess_game.h"
#include "core/fen.h"
#include "link/deep_recognition.h"
#include "link/recognize_board.h"
#include "link/template_recognition.h"
#include "platform/fake_windows.h"
#include "view/ui/board_painter.h"

namespace {

const char* const kPositions[] = {
    "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w",
    "2bakab2/9/2n1c1n2/p3p1p1p/2p6/6P2/P1P1r3P/2N1C1N2/4A4/1RBAK1B2 w",
    "r1bakab1r/9/1cn4cn/p1p1p3p/6p2/2P6/P3P1P1P/1C2B1NC1/9/RN1AKAB1R b",
    "3k5/4a4/4b4/9/2p6/9/9/4B4/4A4/2RAK4 w",
};

void StartApp() {
    static int argc = 1;
    static char name[] = "link_view_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

std::string Placement(const std::string& fen) { return fen.substr(0, fen.find(' ')); }

struct ViewPainter {
    explicit ViewPainter(int setId) {
        const std::string program = SourceFolder() + "/res/";
        pictures.board.load(QString::fromStdString(program + "board.png"));
        pictures.background.load(QString::fromStdString(program + "background.png"));
        pictures.fileDigits.load(QString::fromStdString(program + "file_digits.png"));
        EXPECT_TRUE(pieces.LoadForId(setId, "", program));
        geometry.SetPieceSize(pieces.Width(), pieces.Height());
        geometry.Layout(geometry.m_nBoardH + 60, true, true);
    }

    platform::PixelImage Paint(const char* fen, bool blackBottom) const {
        CChessGame game;
        EXPECT_EQ(SetPosition(fen, &game), 1);
        ViewCopy copy;
        copy.Load(game, blackBottom);
        QImage image = BuildBoardCache(QSize(geometry.m_nBoardW + 20, geometry.m_nBoardH + 20), pictures, geometry,
                                       DrawOptions{.boardAlpha = 255});
        QPainter painter(&image);
        DrawMarksAndPieces(painter, pieces, geometry, copy, 0);
        painter.end();
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);  // blue, green, red, unused
        platform::PixelImage pixels{rgb.width(), rgb.height(), {}};
        for (int y = 0; y < rgb.height(); ++y) {
            const auto* line = rgb.constScanLine(y);
            pixels.bgrx.insert(pixels.bgrx.end(), line, line + rgb.width() * 4);
        }
        for (std::size_t i = 3; i < pixels.bgrx.size(); i += 4) pixels.bgrx[i] = 0;
        return pixels;
    }

    BoardPictures pictures;
    PieceImages pieces;
    ViewGeometry geometry;
};

struct Reader {
    CurrentScheme::Snapshot scheme;
    RecognitionContext Context(platform::WindowSystem& windows) { return {windows, scheme, data, MainGameTurn{}, 0}; }
    RecognitionData data;
};

TEST(ViewPictures, RecognisersReadOurBoardViewWithEitherSideAtTheBottom) {
    StartApp();
    for (int setId : {kSmallSetId, kMiddleSetId, kLargeSetId}) {
        const ViewPainter view(setId);
        const int pitch = view.geometry.m_nSquareW;
        SCOPED_TRACE(testing::Message() << "pitch " << pitch);
        const ViewPoint corner = view.geometry.SquareCentre(0x33);
        const bool templatesFit = pitch >= 50 && pitch <= 70;

        platform::FakeWindows windows;
        platform::FakeWindows::Window w;
        w.picture = view.Paint(kPositions[0], false);
        w.geometry = {0, 0, w.picture.width, w.picture.height};
        const platform::WindowHandle window = windows.Add(w);

        Reader codes, templates, deep;
        LinkBoard board{};
        int side = 2;
        auto codeContext = codes.Context(windows);
        ASSERT_EQ(RecognizeLinkedBoard(codeContext, corner.x, corner.y, window, board, true, side, 0),
                  ReadStatus::Read);
        EXPECT_EQ(codes.scheme.scheme.vw, pitch);
        if (templatesFit) {
            auto templateContext = templates.Context(windows);
            ASSERT_EQ(RecognizeBoardGeneric(templateContext, corner.x, corner.y, window, board, true, side),
                      ReadStatus::Read);
            auto deepContext = deep.Context(windows);
            ASSERT_EQ(DeepRecognizeClick(deepContext, window, corner.x, corner.y), DeepRecognition::Calibrated);
            EXPECT_EQ(deep.scheme.scheme.vw, pitch);
        }

        for (const char* fen : kPositions) {
            for (bool blackBottom : {false, true}) {
                SCOPED_TRACE(testing::Message() << fen << (blackBottom ? " black at the bottom" : ""));
                const platform::PixelImage picture = view.Paint(fen, blackBottom);
                windows.SetPicture(window, picture);
                std::vector<Reader*> readers{&codes};
                if (templatesFit) readers.insert(readers.end(), {&templates, &deep});
                for (Reader* reader : readers) {
                    auto context = reader->Context(windows);
                    const ConnScheme& s = reader->scheme.scheme;
                    side = 2;
                    const ReadStatus status =
                        reader == &codes ? RecognizeLinkedBoard(context, s.vx, s.vy, window, board, false, side, 0)
                                         : RecognizeBoardGeneric(context, s.vx, s.vy, window, board, false, side);
                    ASSERT_EQ(status, ReadStatus::Read);
                    EXPECT_EQ(Placement(BoardToFen(board.data(), 32)), Placement(fen))
                        << (reader == &codes       ? "square codes"
                            : reader == &templates ? "templates"
                                                   : "deep");
                    EXPECT_EQ(side, blackBottom ? 0 : 1);
                }
            }
        }
    }
}

}  // namespace
