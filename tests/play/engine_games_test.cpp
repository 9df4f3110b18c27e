// Whole games between two fairy-stockfish processes (UCCI), every move played through the move
// handler, to one of its verdicts; the auto-saved record must read back and replay to the same
// final position and result. The engines are driven by a small UCCI helper of this test: it
// stands in for the control thread's engine turn, which lives with the engine side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/test_paths.h"
#include "core/records/record.h"
#include "platform/child_process.h"
#include "play_bench.h"

namespace play {
namespace {

using namespace std::chrono_literals;

class UcciEngine {
public:
    UcciEngine() {
        EXPECT_TRUE(m_process.Start({FairyStockfishPath()}, {}, platform::ChildPriority::Low)) << m_process.Error();
        Send("ucci");
        WaitFor("ucciok");
    }
    ~UcciEngine() {
        Send("quit");
        m_process.Terminate(500ms);
    }

    // Searches the position to a fixed depth; the move (0xFFFF when the engine has none) and its
    // score from the engine's side.
    std::pair<unsigned, int> Search(const std::string& startFen, const std::vector<MOVE>& moves, int depth) {
        std::string position = "position fen " + startFen;
        if (!moves.empty()) {
            position += " moves";
            for (MOVE m : moves) position += " " + MoveToIccs(m);
        }
        Send(position);
        Send("go depth " + std::to_string(depth));
        int score = 0;
        for (;;) {
            const std::string line = NextLine();
            std::istringstream words(line);
            std::string word;
            words >> word;
            if (word == "info") {
                while (words >> word) {
                    if (word != "score") continue;
                    std::string kind;
                    int value = 0;
                    words >> kind >> value;
                    score = kind == "mate" ? (value > 0 ? 30000 - value : -30000 - value) : value;
                    break;
                }
            } else if (word == "bestmove") {
                words >> word;
                const MOVE move = word.size() == 4 ? IccsToMove(word.c_str()) : 0;
                return {move != 0 ? move : 0xFFFFu, score};
            }
        }
    }

private:
    void Send(const std::string& line) { m_process.Write(line + "\n"); }
    std::string NextLine() {
        while (m_pending.empty()) {
            if (m_process.OutputEnded()) {
                ADD_FAILURE() << "the engine ended";
                return "bestmove (none)";
            }
            m_process.WaitForOutput(1000ms);
            m_process.ReadLines(m_pending);
        }
        std::string line = m_pending.front();
        m_pending.erase(m_pending.begin());
        return line;
    }
    void WaitFor(const std::string& word) {
        while (NextLine().rfind(word, 0) != 0) {
        }
    }

    platform::ChildProcess m_process;
    std::vector<std::string> m_pending;
};

struct GameCase {
    std::string name;
    std::string fen;
    int ruleSet;
    int naturalLimit;
    int depth;
    std::vector<int> results;  // any of these
    std::string textStart;     // UTF-8; empty: any verdict text
};

void PrintTo(const GameCase& c, std::ostream* out) { *out << c.name; }

class EngineGamesTest : public ::testing::TestWithParam<GameCase> {};

TEST_P(EngineGamesTest, PlaysToAVerdictAndTheSavedRecordReplays) {
    const GameCase& c = GetParam();
    PlayBench bench;
    bench.game = testing::GameFrom(c.fen);
    bench.game->m_nRuleSet = c.ruleSet;
    bench.controller.engineSides = SIDE_BOTH;
    bench.controller.naturalLimitPlies = c.naturalLimit;
    bench.controller.askForBanMove = true;
    bench.prompter.SetFallback(platform::Answer::Yes);  // end on a repetition; close the verdict box

    UcciEngine engines[2];  // [0] black, [1] red
    const std::string startFen = bench.game->GetFen(1);
    std::vector<MOVE> moves;
    int result = RESULT_NONE;
    while (result == RESULT_NONE && moves.size() < 700) {
        const int side = bench.game->m_nSide >> 5;
        const auto [move, score] = engines[side].Search(startFen, moves, c.depth);
        const int plyBefore = bench.game->m_nPly;
        // The engine wait hands the handler every score from red's side.
        result = bench.Handler().PlayMove(move, side == 1 ? score : -score, false);
        if (bench.game->m_nPly == plyBefore + 1) {
            moves.push_back(static_cast<MOVE>(move));
        } else {
            ASSERT_NE(result, RESULT_NONE) << "a move neither played nor judged";
        }
    }
    ASSERT_NE(result, RESULT_NONE) << c.name;
    EXPECT_NE(std::find(c.results.begin(), c.results.end(), result), c.results.end())
        << c.name << " ended " << result << ": " << *platform::GbkToUtf8(bench.handler->Text());
    if (!c.textStart.empty()) {
        EXPECT_EQ(bench.handler->Text().rfind(Gbk(c.textStart), 0), 0u) << *platform::GbkToUtf8(bench.handler->Text());
    }

    // The saved record: one file, the same moves, position and result.
    ASSERT_EQ(bench.neighbours.lastFiles.size(), 1u);
    CChessRecord record;
    auto replay = std::make_unique<CChessGame>();
    const auto read = record.ReadRecordFile(*replay, bench.neighbours.lastFiles[0]);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(record.m_nResult, result);
    ASSERT_EQ(replay->m_nLastPly, static_cast<int>(moves.size()) + 1);
    while (replay->m_nPly > 1) replay->UndoMove();
    EXPECT_EQ(replay->GetFen(1), startFen);
    for (MOVE m : moves) {
        ASSERT_EQ(replay->GetMoveFlags(m) & (MF_ILLEGAL | MF_SUICIDE), 0u) << MoveToIccs(m);
        ASSERT_EQ(replay->m_history[replay->m_nPly] & 0xFFFF, m);
        replay->MakeMove(m);
    }
    EXPECT_EQ(replay->GetFen(replay->m_nPly), bench.game->GetFen(bench.game->m_nPly));
    EXPECT_EQ(replay->m_comments[replay->m_nLastPly - 1], bench.game->m_comments[bench.game->m_nPly - 1]);
    // The curve draws both sides from red's side, and so does the record read back.
    for (int ply = 1; ply + 1 < bench.game->m_nLastPly; ++ply)
        EXPECT_EQ(replay->m_score[ply], bench.game->m_score[ply]) << "ply " << ply;
    if (result == RESULT_REDWIN && moves.size() >= 2) {
        int lastBlack = static_cast<int>(moves.size());
        while (((lastBlack & 1) != 0) != (bench.game->m_nStartSide == SIDE_BLACK)) --lastBlack;
        EXPECT_GT(bench.game->m_score[lastBlack], 0) << "black's engine sees itself lost: red's side is ahead";
    }
}

// Kings, advisors and bishops never meet: nothing can be captured, the engines shuffle.
constexpr const char* kNoContact = "3akab2/9/4b4/9/9/9/9/4B4/9/2BAKA3 w - - 0 1";

INSTANTIATE_TEST_SUITE_P(
    Verdicts, EngineGamesTest,
    ::testing::Values(
        GameCase{"mate from a set-up position",
                 "3k5/8R/9/9/9/9/9/9/9/R3K4 w - - 0 1",
                 0,
                 120,
                 5,
                 {RESULT_REDWIN},
                 "黑方被将死,红方胜！"},
        GameCase{"stalemate", "3k5/8R/9/9/9/9/9/9/9/4K4 b - - 0 1", 0, 120, 3, {RESULT_REDWIN}, "黑方困毙,红方胜！"},
        GameCase{"natural move limit", kNoContact, 0, 10, 3, {RESULT_DRAW}, "超过自然限着5个回合，和棋，比赛结束。"},
        GameCase{"repetition, Chinese rules", kNoContact, 0, 120, 3, {RESULT_DRAW}, "双方和棋！比赛结束。"},
        GameCase{"whole game from the start position",
                 START_FEN,
                 0,
                 120,
                 4,
                 {RESULT_REDWIN, RESULT_DRAW, RESULT_BLACKWIN},
                 ""}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

}  // namespace
}  // namespace play
