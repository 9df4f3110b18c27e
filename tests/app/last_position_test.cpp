// The last-position log: what the document writes at exit and start-up replays.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/last_position.h"
#include "common/gbk_text.h"
#include "core/chess_game.h"
#include "core/fen.h"
#include "core/notation.h"

namespace {

constexpr const char* kSetUp = "3akab2/9/4b4/p3p3p/2p3p2/9/P1P3P1P/2N1B4/4A4/2BAK4 w - - 0 1";

// A game from a position, with its moves played and their notation stored, shown at ply `shown`.
std::unique_ptr<CChessGame> Game(const char* fen, std::initializer_list<const char*> moves, int shown) {
    auto game = std::make_unique<CChessGame>();
    SetPosition(fen, game.get());
    for (const char* iccs : moves) {
        const MOVE move = IccsToMove(iccs);
        const std::string notation = MoveToChinese(move, game->m_board);
        std::memcpy(game->m_notation[game->m_nPly], notation.data(), 8);
        game->MakeMove(move);
    }
    game->m_nLastPly = game->m_nPly;
    while (game->m_nPly > shown) game->UndoMove();
    return game;
}

TEST(LastPositionLog, SecondLineIsWhereTheGameBeganNotWhereItStands) {
    const auto game = Game(kSetUp, {"c2e3", "a6a5", "e2g4"}, 3);
    const std::string text = LastPositionLogText(*game);
    EXPECT_EQ(text.substr(0, text.find('\r')), "3");
    EXPECT_NE(text.find("[FEN \"3akab2/9/4b4/p3p3p/2p3p2/9/P1P3P1P/2N1B4/4A4/2BAK4 w"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\r\n"), std::string::npos);
}

TEST(LastPositionLog, ReplaysTheMovesAndShowsTheStoredPly) {
    for (int shown : {1, 2, 4}) {
        const auto written = Game(START_FEN, {"h2e2", "h9g7", "h0g2"}, shown);
        CChessGame restored;
        ReplayLastPositionLog(restored, LastPositionLogText(*written));
        EXPECT_EQ(restored.m_nLastPly, 4) << shown;
        EXPECT_EQ(restored.m_nPly, shown);
        EXPECT_EQ(restored.GetFen(shown), written->GetFen(shown));
        EXPECT_EQ(restored.NotationAt(2), written->NotationAt(2));
    }
    const auto setUp = Game(kSetUp, {"c2e3", "a6a5"}, 3);
    CChessGame restored;
    ReplayLastPositionLog(restored, LastPositionLogText(*setUp));
    EXPECT_EQ(restored.m_nPly, 3);
    EXPECT_EQ(restored.GetFen(3), setUp->GetFen(3));
}

TEST(LastPositionLog, BrokenLogsKeepWhatWasReadSoFar) {
    const std::string fen = std::string("[FEN \"") + START_FEN + "\"]\r\r\n";
    struct Case {
        std::string text;
        int lastPly;
        int ply;
    };
    const std::string cannon = MoveToChinese(IccsToMove("h2e2"), Game(START_FEN, {}, 1)->m_board);
    const Case cases[] = {
        {"", 1, 1},                                                                     // empty file
        {"5\r\r\nno quote here\r\r\n" + cannon + "\r\r\n", 1, 1},                       // no FEN: the new game stays
        {"9\r\r\n" + fen + cannon + "\r\r\nxxxxxxxx\r\r\n" + cannon + "\r\r\n", 2, 2},  // a bad line ends it
        {"0\r\r\n" + fen + cannon + "\r\r\n", 2, 1},                                    // never before ply 1
        {"junk\r\r\n" + fen + cannon + "\r\r\n", 2, 1},                                 // unreadable ply counts as 0
        {"2\n" + std::string("[FEN \"") + START_FEN + "\"]\n" + cannon + "\n", 2, 2},   // plain LF
    };
    for (const Case& c : cases) {
        CChessGame game;
        SetPosition(START_FEN, &game);
        ReplayLastPositionLog(game, c.text);
        EXPECT_EQ(game.m_nLastPly, c.lastPly) << c.text;
        EXPECT_EQ(game.m_nPly, c.ply) << c.text;
    }
}

// The moves' scores and times come back at the next start, and the user's comments whatever bytes
// they hold: line ends, quotes, backslashes and GBK characters whose second byte is a backslash;
// the moves stay readable line by line before them.
TEST(LastPositionLog, ScoresTimesAndCommentsComeBackWithTheirPlies) {
    const auto written = Game(START_FEN, {"h2e2", "h9g7", "h0g2"}, 2);
    written->m_comments[0] = Gbk("起局");
    written->m_comments[1] = "line one\r\nline \"two\" \\ \x95\x5C end";  // 0x95 0x5C: one character
    written->m_comments[3] = "\"]";
    written->m_score[1] = 25;
    written->m_moveTime[1] = 837;
    written->m_score[3] = -140;
    written->m_moveTime[3] = 12005;
    const std::string text = LastPositionLogText(*written);
    CChessGame restored;
    ReplayLastPositionLog(restored, text);
    EXPECT_EQ(restored.m_nLastPly, 4);
    EXPECT_EQ(restored.m_nPly, 2);
    for (int ply : {0, 1, 2, 3}) {
        EXPECT_EQ(restored.m_comments[ply], written->m_comments[ply]) << ply;
        EXPECT_EQ(restored.m_score[ply], written->m_score[ply]) << ply;
        EXPECT_EQ(restored.m_moveTime[ply], written->m_moveTime[ply]) << ply;
    }
    // A log whose moves were cut short keeps only the comments of the moves it has.
    const std::string cut = text.substr(0, text.find(written->NotationAt(3))) + text.substr(text.find("[Move"));
    CChessGame shorter;
    ReplayLastPositionLog(shorter, cut);
    EXPECT_EQ(shorter.m_nLastPly, 3);
    EXPECT_EQ(shorter.m_comments[1], written->m_comments[1]);
    EXPECT_EQ(shorter.m_comments[3], "");
    EXPECT_EQ(shorter.m_moveTime[1], 837);
    EXPECT_EQ(shorter.m_moveTime[3], 0);
}

// How the game ended and who played it come back with it, names escaped like comments; a log
// cut short is not the game that ended so, and a log written before it kept them gives none.
TEST(LastPositionLog, ResultAndPlayersComeBackWithTheWholeGame) {
    const auto written = Game(START_FEN, {"h2e2", "h9g7", "h0g2"}, 2);
    const LastGameHeader header{RESULT_BLACKWIN, "Fairy-Stockfish \"x\" \x95\x5C", ""};
    const std::string text = LastPositionLogText(*written, header);
    CChessGame restored;
    EXPECT_EQ(ReplayLastPositionLog(restored, text), header);
    EXPECT_EQ(restored.m_nPly, 2);

    const std::string withoutLastMove =
        text.substr(0, text.find(written->NotationAt(3))) + text.substr(text.find("[Red"));
    CChessGame shorter;
    const LastGameHeader cut = ReplayLastPositionLog(shorter, withoutLastMove);
    EXPECT_EQ(shorter.m_nLastPly, 3);
    EXPECT_EQ(cut.result, RESULT_NONE);
    EXPECT_EQ(cut.red, header.red);

    CChessGame old;
    EXPECT_EQ(ReplayLastPositionLog(old, LastPositionLogText(*written)), LastGameHeader{});
    EXPECT_EQ(old.m_nLastPly, 4);
}

}  // namespace
