// The copy commands' texts of a real game (golden texts), the engine line checked by the real
// engine, and the DhtmlXQ start field's digits for captured pieces.
#include "view/clipboard_texts.h"

#include <gtest/gtest.h>

#include "../core/test_support.h"
#include "common/test_paths.h"
#include "core/notation.h"
#include "core/records/record.h"

using namespace test_support;

namespace {

class RealGameCopy : public ::testing::Test {
protected:
    void SetUp() override {
        CChessRecord record;
        ASSERT_TRUE(record.ReadRecordFile(*game, DataFolder() + "/pgn/chinese-notation-gbk.pgn").ok);
        ASSERT_EQ(game->m_nLastPly, 26);
        while (game->m_nPly < game->m_nLastPly)
            game->MakeMove(static_cast<MOVE>(game->m_history[game->m_nPly] & 0xFFFF));
    }
    void GoToPly(int ply) {
        while (game->m_nPly > ply) game->UndoMove();
    }
    std::unique_ptr<CChessGame> game = std::make_unique<CChessGame>();
};

constexpr const char* kRealGameMoves[] = {
    "炮二平五", "马２进３", "马二进三", "马８进９", "车一进一", "象３进５", "兵五进一", "炮８平６", "兵五进一",
    "卒５进１", "马三进五", "士４进５", "车一平六", "车１平４", "车九进一", "炮２进７", "车六进八", "将５平４",
    "车九平六", "将４平５", "马五进七", "炮６进３", "马七进六", "炮６平５", "炮五进三"};

TEST_F(RealGameCopy, FenOfTheShownPly) {
    EXPECT_EQ(PositionFenText(*game), "4kab1r/4a4/2n1b3n/p1pN2p1p/4C4/4c4/P1P3P1P/1C7/3R5/1cBAKAB2 b - - 0 13");
    GoToPly(1);
    EXPECT_EQ(PositionFenText(*game), START_FEN);
}

TEST_F(RealGameCopy, MoveListUpToTheShownPly) {
    std::string expected = std::string("[FEN \"") + START_FEN + "\"]\r\n";
    for (const char* move : kRealGameMoves) expected += Gbk(move) + "\r\n";
    EXPECT_EQ(MoveListText(*game, game->m_nPly), expected);

    GoToPly(3);
    EXPECT_EQ(MoveListText(*game, 3), std::string("[FEN \"") + START_FEN + "\"]\r\n" + Gbk(kRealGameMoves[0]) + "\r\n" +
                                          Gbk(kRealGameMoves[1]) + "\r\n");
    GoToPly(1);
    EXPECT_EQ(MoveListText(*game, 1), std::nullopt);
}

TEST_F(RealGameCopy, DhtmlXQOfTheWholeRecordWhateverPlyIsShown) {
    const std::string expected =
        Gbk("[DhtmlXQ]\r\n"
            "[DhtmlXQ_ver]qorvel[/DhtmlXQ_ver]\r\n"
            "[DhtmlXQ_init]500,350[/DhtmlXQ_init]\r\n"
            "[DhtmlXQ_title]Qorvel[/DhtmlXQ_title]\r\n"
            "[DhtmlXQ_result]红胜[/DhtmlXQ_result]\r\n"
            "[DhtmlXQ_binit]0919293949596979891777062646668600102030405060708012720323436383[/DhtmlXQ_binit]\r\n"
            "[DhtmlXQ_movelist]77471022796770828988204246457252454443446746304188380030090812193830403008383040"
            "46255255253355454744[/DhtmlXQ_movelist]\r\n"
            "[DhtmlXQ_refer]https%3A//qorvel.example/%0D%0Ahttps%3A//qorvel.example/hldcg/dhtmlxq/[/DhtmlXQ_refer]\r\n"
            "[DhtmlXQ_generator]qorvel.example[/DhtmlXQ_generator]\r\n"
            "[/DhtmlXQ]");
    EXPECT_EQ(DhtmlXQText(*game, RESULT_REDWIN, game->m_nPly), expected);
    GoToPly(2);
    EXPECT_EQ(DhtmlXQText(*game, RESULT_REDWIN, 2), expected);
    EXPECT_EQ(DhtmlXQText(*game, RESULT_REDWIN, 1), std::nullopt);
}

TEST(DhtmlXQResultLine, EachResultCode) {
    auto game = GameFromFen(START_FEN);
    game->MakeMove(IccsToMove("h2e2"));
    const std::pair<int, const char*> cases[] = {
        {RESULT_REDWIN, "红胜"}, {RESULT_DRAW, "和"}, {RESULT_BLACKWIN, "黑胜"}, {RESULT_NONE, "未知"}, {7, "未知"}};
    for (auto [result, text] : cases)
        EXPECT_NE(
            DhtmlXQText(*game, result, 2)->find(Gbk(std::string("[DhtmlXQ_result]") + text + "[/DhtmlXQ_result]")),
            std::string::npos)
            << result;
}

TEST(DhtmlXQStartField, CapturedPiecesGiveNineNine) {
    // Both red cannons and black's left rook are gone.
    auto game = GameFromFen("1nbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/9/9/RNBAKABNR w - - 0 1");
    ASSERT_NE(game, nullptr);
    const std::string digits = DhtmlXQStartDigits(game->m_pieceSquare);
    ASSERT_EQ(digits.size(), 64u);
    EXPECT_EQ(digits.substr(18, 4), "9999");  // red cannons
    int absent = 0;
    for (std::size_t i = 0; i < 64; i += 2) absent += digits.substr(i, 2) == "99";
    EXPECT_EQ(absent, 3);
}

TEST(EngineLineCopy, MovesAfterTheShownPly) {
    auto game = GameFromFen(START_FEN);
    game->MakeMove(IccsToMove("h2e2"));
    game->MakeMove(IccsToMove("h9g7"));
    game->m_nLastPly = game->m_nPly;
    EXPECT_EQ(EnginePositionLineText(*game), std::string("position fen ") + game->GetFen(game->m_nPly));
    game->UndoMove();
    game->UndoMove();
    EXPECT_EQ(EnginePositionLineText(*game), std::string("position fen ") + START_FEN + " moves h2e2 h9g7 ");
}

// The real engine takes the copied line and reaches the position the game reaches.
TEST_F(RealGameCopy, EngineReachesTheSameFen) {
    if (!EngineInstalled()) GTEST_SKIP() << "fairy-stockfish is not installed at " << FairyStockfishPath();
    const std::string endFen = PositionFenText(*game);
    for (int shown : {1, 10}) {
        GoToPly(shown);
        EngineProcess engine(FairyStockfishPath());
        ASSERT_TRUE(engine.Started());
        engine.Send("ucci");
        ASSERT_TRUE(engine.WaitFor("ucciok", 20000));
        engine.Send(EnginePositionLineText(*game));
        engine.Send("d");
        const auto line = engine.WaitFor("Fen: ", 20000);
        ASSERT_TRUE(line) << shown;
        // Compare placement and side: the engine counts moves its own way.
        const std::string engineFen = line->substr(5);
        EXPECT_EQ(engineFen.substr(0, engineFen.find(" - ")), endFen.substr(0, endFen.find(" - "))) << shown;
        engine.Send("quit");
        while (game->m_nPly < game->m_nLastPly)
            game->MakeMove(static_cast<MOVE>(game->m_history[game->m_nPly] & 0xFFFF));
    }
}

}  // namespace
