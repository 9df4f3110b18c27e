// Whole games between two fairy-stockfish engines, one for each way a game ends on the board:
// checkmate, stalemate, repetition under the Chinese and the Asian rules, and the natural move
// limit. Each game is played by the control thread under the rule settings of its case; the
// verdict, the comment written after the last move and the automatically saved game, read back
// and replayed by our own rules, are checked. The engines search to a small fixed depth with
// one thread, so every game is the same game each time.
#include "control/control_fixture.h"

#include "core/records/record.h"

#include <cstring>

namespace {

using namespace control_test;

struct VerdictCase {
    const char* name;
    const char* fen;
    int depth;
    int ruleSet;         // "ChessRule": 0 Chinese rules, 1 Asian rules
    int naturalLimit;    // "NatureLimitMoves": 0 = 100 plies, 1 = 120 plies
    int result;
    int plies;            // moves played to the verdict
    const char* verdict;  // how the comment after the last move begins (GBK)
};

// "\r\n红方分数：", the start of the summary the game end appends to the verdict.
const char kSummaryStart[] = "\r\n\xBA\xEC\xB7\xBD\xB7\xD6\xCA\xFD\xA3\xBA";

// "双方和棋！比赛结束。\r\n双方构成循环(0000)：黑方长闲，红方长闲。\r\n根据" + the rules' name +
// "，双方不变作和。\r\n": both sides only moved idly round the loop, so neither loses.
#define IDLE_LOOP_DRAW(rules)                                                                          \
    "\xCB\xAB\xB7\xBD\xBA\xCD\xC6\xE5\xA3\xA1\xB1\xC8\xC8\xFC\xBD\xE1\xCA\xF8\xA1\xA3\r\n"                 \
    "\xCB\xAB\xB7\xBD\xB9\xB9\xB3\xC9\xD1\xAD\xBB\xB7(0000)\xA3\xBA\xBA\xDA\xB7\xBD\xB3\xA4\xCF\xD0\xA3\xAC" \
    "\xBA\xEC\xB7\xBD\xB3\xA4\xCF\xD0\xA1\xA3\r\n\xB8\xF9\xBE\xDD" rules                                    \
    "\xA3\xAC\xCB\xAB\xB7\xBD\xB2\xBB\xB1\xE4\xD7\xF7\xBA\xCD\xA1\xA3\r\n"

class EngineVerdicts : public ControlTest, public ::testing::WithParamInterface<VerdictCase> {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        const VerdictCase& c = GetParam();
        SettingFile settings;
        settings.WriteSettingInt("ChessRule", "ChessRule", c.ruleSet);
        settings.WriteSettingInt("ChessRule", "NatureLimitMoves", c.naturalLimit);
        RecreateDocument();
    }
};

TEST_P(EngineVerdicts, TheEnginesPlayToTheVerdictAndTheSavedGameReplaysToIt) {
    const VerdictCase& c = GetParam();
    Load(SIDE_RED, QORVEL_FAIRY_STOCKFISH, PROTOCOL_UCCI);
    Load(SIDE_BLACK, QORVEL_FAIRY_STOCKFISH, PROTOCOL_UCCI);
    SetFen(c.fen);
    const std::string startFen = doc->Game().GetFen(doc->Game().m_nPly);
    doc->Clocks().m_nTimeMode = TM_DEPTH;
    doc->Clocks().m_nDepth = c.depth;
    doc->Control().ToggleEngineSide(SIDE_RED);
    doc->Control().ToggleEngineSide(SIDE_BLACK);
    ASSERT_EQ(doc->Ctrl().m_nEngineSides, 48);
    doc->StartControlThread();

    ASSERT_TRUE(PumpUntil([] { return g_nGameResult != 0; }, 120s)) << "no verdict";
    const int result = g_nGameResult;
    ASSERT_TRUE(PumpUntil([&] { return doc->Ctrl().m_nEngineSides == 0 && g_bCtrlBusy == 1; }));
    CChessGame& game = doc->Game();
    std::string moves;
    for (int ply = 1; ply < game.m_nPly; ++ply) moves += MoveToIccs(PlayedAt(ply)) + " ";
    EXPECT_EQ(result, c.result) << moves;
    EXPECT_EQ(game.m_nPly - 1, c.plies) << moves;
    // After the last move: the verdict, then the score and time summary.
    const std::string comment = game.m_comments[game.m_nPly - 1];
    const std::size_t verdictLength = std::strlen(c.verdict);
    EXPECT_EQ(comment.substr(0, verdictLength), c.verdict);
    EXPECT_EQ(comment.compare(verdictLength, std::strlen(kSummaryStart), kSummaryStart), 0) << comment;
    // The verdict is shown once, as it is recorded; no question comes before it (the repetition
    // question is off by default).
    const auto asked = prompter.Asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, comment);
    EXPECT_EQ(asked[0].buttons, platform::Buttons::Ok);

    ASSERT_FALSE(doc->Saver().Path().empty());
    CChessRecord record;
    auto replay = std::make_unique<CChessGame>();
    const auto read = record.ReadRecordFile(*replay, doc->Saver().Path());
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(record.m_nResult, result);
    ASSERT_EQ(replay->m_nLastPly, game.m_nPly);
    EXPECT_EQ(replay->m_comments[replay->m_nLastPly - 1], comment);
    while (replay->m_nPly > 1) replay->UndoMove();
    EXPECT_EQ(replay->GetFen(1), startFen);
    while (replay->m_nPly < replay->m_nLastPly) {
        const MOVE m = static_cast<MOVE>(replay->m_history[replay->m_nPly] & 0xFFFF);
        ASSERT_EQ(replay->GetMoveFlags(m) & (MF_ILLEGAL | MF_SUICIDE), 0u) << MoveToIccs(m);
        EXPECT_EQ(m, PlayedAt(replay->m_nPly));
        replay->MakeMove(m);
    }
    EXPECT_EQ(replay->GetFen(replay->m_nPly), game.GetFen(game.m_nPly));
}

// "超过自然限着50个回合，和棋，比赛结束。\r\n": 100 plies without a capture.
#define NATURAL_LIMIT_50                                                                              \
    "\xB3\xAC\xB9\xFD\xD7\xD4\xC8\xBB\xCF\xDE\xD7\xC5" "50"                                                   \
    "\xB8\xF6\xBB\xD8\xBA\xCF\xA3\xAC\xBA\xCD\xC6\xE5\xA3\xAC\xB1\xC8\xC8\xFC\xBD\xE1\xCA\xF8\xA1\xA3\r\n"

// The positions were chosen so that every game ends the same way: the mate and the stalemate are
// the only wins in one move; the two knights and the kings shuffle round the same four-ply loop
// (under the Asian rules too, a loop with pieces that could attack); with a cannon against a
// bare king red plays on without repeating a position and nothing can be taken.
const VerdictCase kCases[] = {
    // 黑方被将死,红方胜！
    {"Checkmate", "3k5/8R/9/9/9/9/9/9/9/R3K4 w - - 0 1", 3, 0, 0, RESULT_REDWIN, 1,
     "\xBA\xDA\xB7\xBD\xB1\xBB\xBD\xAB\xCB\xC0,\xBA\xEC\xB7\xBD\xCA\xA4\xA3\xA1\r\n"},
    // 黑方困毙,红方胜！ (the side left without a move loses)
    {"Stalemate", "3k5/9/9/9/5PR2/9/9/9/9/4K4 w - - 0 1", 3, 0, 0, RESULT_REDWIN, 1,
     "\xBA\xDA\xB7\xBD\xC0\xA7\xB1\xD0,\xBA\xEC\xB7\xBD\xCA\xA4\xA3\xA1\r\n"},
    // 《中国棋规》
    {"RepetitionChineseRules", "3aka3/9/4b1n2/9/9/9/9/2N1B4/9/3AKA3 w - - 0 1", 2, 0, 0, RESULT_DRAW, 14,
     IDLE_LOOP_DRAW("\xA1\xB6\xD6\xD0\xB9\xFA\xC6\xE5\xB9\xE6\xA1\xB7")},
    // 《亚洲棋规》
    {"RepetitionAsianRules", "3aka3/9/4b1n2/9/9/9/9/2N1B4/9/3AKA3 w - - 0 1", 2, 1, 0, RESULT_DRAW, 14,
     IDLE_LOOP_DRAW("\xA1\xB6\xD1\xC7\xD6\xDE\xC6\xE5\xB9\xE6\xA1\xB7")},
    // Kings, advisors and bishops only: the Chinese rules draw their idle loop; the Asian rules
    // leave a loop without a rook, knight or cannon on the board alone, so the natural limit ends it.
    {"IdleLoopWithoutAttackersChineseRules", "3aka3/9/4b4/9/9/9/9/4B4/9/3AKA3 w - - 0 1", 2, 0, 0, RESULT_DRAW, 14,
     IDLE_LOOP_DRAW("\xA1\xB6\xD6\xD0\xB9\xFA\xC6\xE5\xB9\xE6\xA1\xB7")},
    {"IdleLoopWithoutAttackersAsianRules", "3aka3/9/4b4/9/9/9/9/4B4/9/3AKA3 w - - 0 1", 2, 1, 0, RESULT_DRAW, 100,
     NATURAL_LIMIT_50},
    {"NaturalMoveLimit", "4k4/9/9/9/9/9/9/9/4C4/3K5 w - - 0 1", 3, 0, 0, RESULT_DRAW, 100,
     NATURAL_LIMIT_50},
};

INSTANTIATE_TEST_SUITE_P(Verdicts, EngineVerdicts, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
