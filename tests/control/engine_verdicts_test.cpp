// Whole games between two fairy-stockfish engines, one for each way a game ends on the board:
// checkmate, stalemate, repetition under the Chinese and the Asian rules, and the natural move
// limit. Each game is played by the control thread under the rule settings of its case; the
// verdict, the comment written after the last move and the automatically saved game, read back
// and replayed by our own rules, are checked. The engines search to a small fixed depth with
// one thread, so every game is the same game each time.
#include "control/control_fixture.h"

#include "common/gbk_text.h"
#include "common/test_paths.h"
#include "core/move_comment.h"
#include "core/records/record.h"
#include "play/game_record.h"

#include <string>

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace engine_verdicts_cases {

using namespace control_test;

struct VerdictCase {
    const char* name;
    const char* fen;
    int depth;
    int ruleSet;       // "ChessRule": 0 Chinese rules, 1 Asian rules
    int naturalLimit;  // "NatureLimitMoves": 0 = 100 plies, 1 = 120 plies
    int result;
    int plies;            // moves played to the verdict
    std::string verdict;  // how the comment after the last move begins (GBK)
};

// Test lists show a case by its name.
void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.name; }

// The start of the summary the game end appends to the verdict.
const std::string kSummaryStart = Gbk("\r\n红方分数：");

// Both sides only moved idly round the loop, so neither loses under the named rules.
std::string IdleLoopDraw(const std::string& rules) {
    return Gbk("双方和棋！比赛结束。\r\n双方构成循环(0000)：黑方长闲，红方长闲。\r\n根据") + rules +
           Gbk("，双方不变作和。\r\n");
}

// 100 plies without a capture.
const std::string kNaturalLimit50 = Gbk("超过自然限着50个回合，和棋，比赛结束。\r\n");

// Plays a set-up position out between two fairy-stockfish engines under the given rule settings.
class VerdictGame : public ControlTest {
protected:
    void UseRules(int ruleSet, int naturalLimit, int askForBanMove = 0) {
        SettingFile settings;
        settings.WriteSettingInt("ChessRule", "ChessRule", ruleSet);
        settings.WriteSettingInt("ChessRule", "NatureLimitMoves", naturalLimit);
        settings.WriteSettingInt("ChessRule", "AskForBanMove", askForBanMove);
        RecreateDocument();
    }
    // Plays until the verdict and the thread has left the turn that ended the game (the move
    // handler takes the engines off before it saves the game); the verdict's result code.
    int PlayOut(const char* fen, int depth) {
        // The engines keep their default single search thread: the document sends thread
        // settings only when a new game starts with engines loaded.
        Load(SIDE_RED, FairyStockfishPath(), PROTOCOL_UCCI);
        Load(SIDE_BLACK, FairyStockfishPath(), PROTOCOL_UCCI);
        SetFen(fen);
        startFen = doc->Game().GetFen(doc->Game().m_nPly);
        doc->Clocks().m_nTimeMode = TM_DEPTH;
        doc->Clocks().m_nDepth = depth;
        doc->Control().ToggleEngineSide(SIDE_RED);
        doc->Control().ToggleEngineSide(SIDE_BLACK);
        EXPECT_EQ(doc->Ctrl().m_nEngineSides, SIDE_BOTH);
        doc->StartControlThread();
        if (!PumpUntil([] { return g_nGameResult != 0; }, 120s)) return 0;
        const int result = g_nGameResult;
        EXPECT_TRUE(PumpUntil([&] { return doc->Ctrl().m_nEngineSides == 0 && g_bCtrlBusy == 1; }));
        return result;
    }
    std::string Moves() {
        std::string moves;
        for (int ply = 1; ply < doc->Game().m_nPly; ++ply) moves += MoveToIccs(PlayedAt(ply)) + " ";
        return moves;
    }
    // The comment after the last move: the verdict, then the score and time summary.
    void ExpectFinalComment(const std::string& verdict) {
        const CChessGame& game = doc->Game();
        const std::string& comment = game.m_comments[game.m_nPly - 1];
        EXPECT_EQ(comment.substr(0, verdict.size()), verdict);
        EXPECT_EQ(comment.compare(verdict.size(), kSummaryStart.size(), kSummaryStart), 0) << comment;
    }
    // The automatically saved game reads back with the result and the comments, and its moves,
    // each legal by our rules, lead from the start position to the final one.
    void ExpectSavedGameReplays(int result) {
        const CChessGame& game = doc->Game();
        ASSERT_FALSE(doc->Saver().Path().empty());
        CChessRecord record;
        auto replay = std::make_unique<CChessGame>();
        const auto read = record.ReadRecordFile(*replay, doc->Saver().Path());
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(record.m_nResult, result);
        // The header gives the time each side took, which the clocks no longer hold once the
        // game has ended.
        ExpectTimesTaken(record, game);
        ASSERT_EQ(replay->m_nLastPly, game.m_nPly);
        EXPECT_EQ(replay->m_comments[replay->m_nLastPly - 1], game.m_comments[game.m_nPly - 1]);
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

    // The header's times are those the clocks counted, the moves' times each rounded to the
    // millisecond on their own: the two may part by a millisecond a move.
    static void ExpectTimesTaken(const CChessRecord& record, const CChessGame& game) {
        const play::SideTimes took = play::MoveTimeTotals(game);
        const double slack = game.m_nLastPly * 0.001;
        EXPECT_NEAR(std::stod(record.m_strRedTime), took.red / 1000.0, slack) << record.m_strRedTime;
        EXPECT_NEAR(std::stod(record.m_strBlackTime), took.black / 1000.0, slack) << record.m_strBlackTime;
    }

    std::string startFen;
};

class EngineVerdicts : public VerdictGame, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(EngineVerdicts, TheEnginesPlayToTheVerdictAndTheSavedGameReplaysToIt) {
    const VerdictCase& c = GetParam();
    UseRules(c.ruleSet, c.naturalLimit);
    const int result = PlayOut(c.fen, c.depth);
    ASSERT_NE(result, 0) << "no verdict";
    EXPECT_EQ(result, c.result) << Moves();
    EXPECT_EQ(doc->Game().m_nPly - 1, c.plies) << Moves();
    ExpectFinalComment(c.verdict);
    // The verdict is shown once, as it is recorded; no question comes before it (the repetition
    // question is off).
    const auto asked = prompter.Asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, VerdictOfComment(doc->Game().m_comments[doc->Game().m_nPly - 1]));
    EXPECT_EQ(asked[0].buttons, platform::Buttons::Ok);
    ExpectSavedGameReplays(result);
}

// The positions were chosen so that every game ends the same way: the mate and the stalemate are
// the only wins in one move; the advisors shuffle round the same four-ply loop (with knights on
// the board, so that the Asian rules rule on it too); with a cannon against a bare king red plays
// on without repeating a position and nothing can be taken.
const VerdictCase kCases[] = {
    {"Checkmate", "3k5/8R/9/9/9/9/9/9/9/R3K4 w - - 0 1", 3, 0, 0, RESULT_REDWIN, 1, Gbk("黑方被将死,红方胜！\r\n")},
    // The side left without a move loses.
    {"Stalemate", "3k5/9/9/9/5PR2/9/9/9/9/4K4 w - - 0 1", 3, 0, 0, RESULT_REDWIN, 1, Gbk("黑方困毙,红方胜！\r\n")},
    {"RepetitionChineseRules", "3aka3/9/4b1n2/9/9/9/9/2N1B4/9/3AKA3 w - - 0 1", 2, 0, 0, RESULT_DRAW, 14,
     IdleLoopDraw(Gbk("《中国棋规》"))},
    // The same game under the Asian rules, ruled at the same move (13 plies without a capture have passed).
    {"RepetitionAsianRules", "3aka3/9/4b1n2/9/9/9/9/2N1B4/9/3AKA3 w - - 0 1", 2, 1, 0, RESULT_DRAW, 14,
     IdleLoopDraw(Gbk("《亚洲棋规》"))},
    {"NaturalMoveLimit", "4k4/9/9/9/9/9/9/9/4C4/3K5 w - - 0 1", 3, 0, 0, RESULT_DRAW, 100, kNaturalLimit50},
};

INSTANTIATE_TEST_SUITE_P(Verdicts, EngineVerdicts, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// From the start position the game's end is the engines' own; whatever it is, the saved game
// holds it.
TEST_F(VerdictGame, FromTheStartPositionTheSavedGameHoldsTheWholeGame) {
    UseRules(0, 1);
    const int result = PlayOut(START_FEN, 2);
    ASSERT_NE(result, 0) << "no verdict";
    EXPECT_GT(doc->Game().m_nPly, 1);
    const play::SideTimes took = play::MoveTimeTotals(doc->Game());
    EXPECT_GT(took.red, 0) << "a whole game takes its time";
    ExpectSavedGameReplays(result);
    // The user's own save of the ended game gives the same times.
    const std::string saved = folder.file("ended.pgn");
    ASSERT_TRUE(doc->OnSaveDocument(saved));
    CChessRecord record;
    auto replay = std::make_unique<CChessGame>();
    ASSERT_TRUE(record.ReadRecordFile(*replay, saved).ok);
    EXPECT_EQ(record.m_nResult, result);
    ExpectTimesTaken(record, doc->Game());
}

// With the question on, the user may let the game go on past a repetition: the next move repeats
// again and is ruled again.
TEST_F(VerdictGame, ARepetitionTheUserLetsPassIsRuledAgainAtTheNextMove) {
    UseRules(0, 0, 1);
    prompter.Expect(platform::Answer::No);
    prompter.SetFallback(platform::Answer::Yes);
    const int result = PlayOut("3aka3/9/4b1n2/9/9/9/9/2N1B4/9/3AKA3 w - - 0 1", 2);
    ASSERT_EQ(result, RESULT_DRAW) << Moves();
    EXPECT_EQ(doc->Game().m_nPly - 1, 15) << Moves();
    const std::string loop = IdleLoopDraw(Gbk("《中国棋规》"));
    const auto asked = prompter.Asked();
    ASSERT_EQ(asked.size(), 3u);
    for (int i : {0, 1}) {
        EXPECT_EQ(asked[i].text, loop) << i;
        EXPECT_EQ(asked[i].buttons, platform::Buttons::YesNo) << i;
        EXPECT_EQ(asked[i].icon, platform::Icon::Question) << i;
    }
    EXPECT_EQ(asked[2].buttons, platform::Buttons::Ok);
    ExpectFinalComment(loop);
    ExpectSavedGameReplays(result);
}

}  // namespace engine_verdicts_cases
}  // namespace
