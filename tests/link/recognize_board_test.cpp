// The recognition dispatcher and the square-code recogniser: which recogniser and layout a scheme
// gets, how codes become pieces and a bottom side, and what a reading that cannot happen leaves.
#include "link/recognize_board.h"

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "core/fen.h"
#include "link/square_code_recognizer.h"
#include "recognition_fakes.h"

namespace {

TEST(RecognizerForScheme, NamesChooseTheRecogniser) {
    const struct {
        std::string name;
        RecognizerKind kind;
    } cases[] = {
        {Gbk("联众游戏中象比赛-1"), RecognizerKind::Classifier},
        {Gbk("新面对面"), RecognizerKind::Templates},
        {Gbk("56同城游"), RecognizerKind::Templates},
        {Gbk("同城游戏中心"), RecognizerKind::Templates},
        {Gbk("元游"), RecognizerKind::TemplatesUnlessLarge},
        {Gbk("4399模拟器-中国象棋"), RecognizerKind::None},
        {"Bluestacks", RecognizerKind::None},
        {Gbk("夜神安卓"), RecognizerKind::None},
        {Gbk("画图"), RecognizerKind::Templates},
        {Gbk("象棋软件"), RecognizerKind::SquareCodes},
        {"", RecognizerKind::SquareCodes},
    };
    for (const auto& c : cases) EXPECT_EQ(RecognizerForScheme(c.name), c.kind) << c.name;
}

TEST(LayoutForScheme, NameTitleAndClassChooseTheLayout) {
    const std::string kChess = Gbk("中国象棋");
    const std::string apollo = Gbk("阿波罗中国象棋");
    const struct {
        std::string name, title, windowClass;
        std::optional<BoardLayoutCode> layout;
    } cases[] = {
        {Gbk("象棋Gorse(非标准)"), "", "x", 1},
        {Gbk("Marlow(非标准)"), Gbk("号桌"), "x", 1},
        {Gbk("星空棋牌"), "", "", 201},
        {Gbk("游戏茶苑"), "", "", 701},
        {"a", Gbk("12号桌"), "WSGAME", 2},
        {"a", Gbk("JJ中国象棋"), "WSGAME", std::nullopt},
        {Gbk("元游"), kChess, "WSGAME", 0},
        {"a", kChess, "", 0},
        {"a", kChess, "Afx:00400000:0:0001:01900012:00000000", 0},
        {"a", kChess, "Afx:00400000:400b:1", 3},
        {"a", "other", "Afx:00400000:400b:1", 0},
        {"a", kChess, "GameFrame", 5},
        {"a", kChess, "GameFrameDlg", 13},
        {"a", Gbk("象棋"), "Afx:400000:b:1", 51},
        {"a", Gbk("象棋 "), "Afx:400000:b:1", 0},
        {"a", std::string(kChess) + " v2", "MainWindow", 9},
        {"a", kChess, "MainWindow", 0},
        {apollo + "1", "a P.K b", "SunAwtFrame", 10},
        {apollo + "2", "a with b", "SunAwtFrame", 101},
        {apollo + "3", "a & b", "SunAwtFrame", 102},
        {"a", "a & b", "SunAwtFrame", std::nullopt},
        {"a", "plain", "SunAwtFrame", 0},
        {"a", kChess, "WSGAME", 11},
        {"a", std::string(kChess) + Gbk(" ［1"), "#32770", 12},
        {"a", kChess, "#32770", 0},
        {"a", kChess, "Other", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LayoutForScheme(c.name, c.title, c.windowClass), c.layout) << c.windowClass << " " << c.title;
    }
}

TEST(TemplateIndexToPiece, FirstEqualColumnNamesThePiece) {
    SquareCodeTable table{};
    for (int i = 0; i < 14; ++i) table[i] = 100 + i;
    table[11] = table[4];  // black rook's column holds red rook's code
    EXPECT_EQ(TemplateIndexToPiece(table, 0), 0);
    EXPECT_EQ(TemplateIndexToPiece(table, 100), 32);
    EXPECT_EQ(TemplateIndexToPiece(table, 104), 33) << "the earlier column wins";
    EXPECT_EQ(TemplateIndexToPiece(table, 113), 27);
    EXPECT_EQ(TemplateIndexToPiece(table, 999), 0);
    table[3] = 0;
    EXPECT_EQ(TemplateIndexToPiece(table, 0), 0) << "code 0 is always empty";
}

// The codes a board shows: each piece's code is its column's entry.
SquareCodes CodesOf(const char* fen, bool turned, const SquareCodeTable& table) {
    int board[256], pieces[48], side;
    EXPECT_EQ(FenToBoard(fen, board, pieces, &side), 1);
    SquareCodes codes{};
    for (int index = 0; index < 90; ++index) {
        const int piece = board[SquareOfIndex(turned ? 89 - index : index)];
        for (int column = 0; column < 14; ++column) {
            if (kCodePieceIds[column] == LinkPieceKind(piece)) codes[index] = table[column];
        }
    }
    return codes;
}

TEST(BoardFromCodes, BottomSideAndTurning) {
    SquareCodeTable table{};
    for (int i = 0; i < 14; ++i) table[i] = 0x1000 + i;
    const struct {
        const char* fen;
        bool turned;
        int side;
    } cases[] = {
        {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w", false, 1},
        {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w", true, 0},
        {"3k5/9/9/9/9/9/9/9/9/3K5 w", true, 0},
        {"9/9/9/9/9/9/9/9/9/9 w", false, 2},
        {"3k5/9/9/9/9/9/9/9/9/9 w", false, 2},
    };
    for (const auto& c : cases) {
        LinkBoard board{};
        int side = 7;
        BoardFromCodes(CodesOf(c.fen, c.turned, table), table, board, side);
        EXPECT_EQ(side, c.side) << c.fen;
        const std::string fen = BoardToFen(board.data(), 32);
        EXPECT_EQ(fen.substr(0, fen.find(' ')), std::string(c.fen).substr(0, std::string(c.fen).find(' ')));
    }
}

// A plain window: nothing on it matches any code.
cv::Mat Plain(int width, int height) { return cv::Mat(height, width, CV_8UC3, cv::Scalar(120, 160, 200)); }

TEST(RecognizeLinkedBoard, EmulatorSchemesReadNothingAndLeaveBoardAndSide) {
    FakeBoardWindow fake(Plain(600, 600));
    fake.scheme.scheme.vname = "Bluestacks";
    auto context = fake.Context();
    LinkBoard board{};
    board[0x37] = 16;
    int side = 2;
    EXPECT_EQ(RecognizeLinkedBoard(context, 0, 0, fake.window, board, false, side, 0), ReadStatus::NotRead);
    EXPECT_EQ(board[0x37], 16);
    EXPECT_EQ(side, 2);
}

TEST(RecognizeLinkedBoard, LargeYuanyouClientsAreReadBySquareCodesSmallOnesByTemplates) {
    for (const auto& [width, height, status] :
         {std::tuple{1401, 1001, ReadStatus::Read}, std::tuple{1400, 1001, ReadStatus::NotRead},
          std::tuple{1401, 1000, ReadStatus::NotRead}}) {
        FakeBoardWindow fake(Plain(width, height));
        ConnScheme& scheme = fake.scheme.scheme;
        scheme.vname = Gbk("元游");
        scheme.vx = scheme.vy = 40;
        scheme.vr = 7;
        scheme.vw = 50;
        auto context = fake.Context();
        LinkBoard board{};
        int side = 2;
        // Templates never read without templates; square codes read a plain window as empty.
        EXPECT_EQ(RecognizeLinkedBoard(context, 40, 40, fake.window, board, false, side, 0), status) << width;
    }
}

TEST(RecognizeLinkedBoard, ByCodeGivesUpNearAnEdgeAndLayout12OnlyAtItsCorner) {
    FakeBoardWindow fake(Plain(300, 300));
    auto context = fake.Context();
    LinkBoard board{};
    board[0x37] = 16;
    int side = 2;
    // 16 r = 112 beyond the point reaches past the right edge.
    EXPECT_EQ(RecognizeLinkedBoard(context, 200, 30, fake.window, board, true, side, 0), ReadStatus::NotRead);
    EXPECT_EQ(board, LinkBoard{});
    EXPECT_EQ(fake.scheme.scheme.vr, 7);
    EXPECT_EQ(fake.scheme.scheme.vw, 26);
    // Near the top or left edge the reference patch would leave the window.
    EXPECT_EQ(RecognizeLinkedBoard(context, 3, 30, fake.window, board, true, side, 0), ReadStatus::NotRead);

    // Layout 12 calibrates only at its client's own corner point.
    cv::Mat picture = Plain(600, 600);
    FakeBoardWindow twelve(picture);
    auto twelveContext = twelve.Context();
    EXPECT_EQ(RecognizeLinkedBoard(twelveContext, 100, 90, twelve.window, board, true, side, 12), ReadStatus::NotRead);
    EXPECT_EQ(RecognizeLinkedBoard(twelveContext, 226, 90, twelve.window, board, true, side, 12), ReadStatus::Read);
    EXPECT_EQ(twelve.scheme.scheme.vx, 226);
    EXPECT_EQ(twelve.scheme.scheme.vy, 95);
}

TEST(RecognizeLinkedBoard, Layout4CalibratesAtOnceWithItsFixedGeometry) {
    FakeBoardWindow fake(Plain(800, 800));
    auto context = fake.Context();
    LinkBoard board{};
    int side = 2;
    ASSERT_EQ(RecognizeLinkedBoard(context, 30, 30, fake.window, board, true, side, 4), ReadStatus::Read);
    const ConnScheme& scheme = fake.scheme.scheme;
    EXPECT_EQ(scheme.vw, 57);
    EXPECT_EQ(scheme.vr, 16);
    EXPECT_EQ(std::pair(scheme.vx, scheme.vy), std::pair(259, 99));
    EXPECT_EQ(std::pair(scheme.vfx, scheme.vfy), std::pair(259, 99));
    EXPECT_EQ(scheme.codes[0], 0xCB3E505Bu) << "red king's fixed code";
    // The fixed codes name the start position whatever the window shows.
    const std::string fen = BoardToFen(board.data(), 32);
    EXPECT_EQ(fen.substr(0, fen.find(' ')), "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR");
    EXPECT_EQ(side, 1);
}

TEST(RecognizeLinkedBoard, AWindowThatIsGoneIsNotRead) {
    FakeBoardWindow fake(Plain(300, 300));
    auto context = fake.Context();
    fake.windows.Remove(fake.window);
    LinkBoard board{};
    int side = 2;
    EXPECT_EQ(RecognizeLinkedBoard(context, 40, 40, fake.window, board, false, side, 0), ReadStatus::NotRead);
    EXPECT_EQ(RecognizeLinkedBoard(context, 40, 40, fake.window, board, true, side, 0), ReadStatus::NotRead);
}

}  // namespace
