// Repetition rulings under the four rule sets: a table of move sequences with the loop found,
// the verdict and the verdict text; and the flags the legal-move list gets from them.
#include <gtest/gtest.h>

#include "core/notation.h"
#include "test_support.h"

using namespace test_support;

namespace {

const char* kKnightShuffle = "h0g2 h9g7 g2h0 g7h9";
// Red's rook checks the black king on two rows while the king steps between them.
const char* kCheckFen = "3k5/R8/9/9/9/9/9/9/9/4K4 w - - 0 1";
const char* kCheckCycle = "a8a9 d9d8 a9a8 d8d9";
// Both sides check on every move: each cannon step uncovers the own rook or cannon.
const char* kMutualCheckFen = "9/4kc3/4r4/9/5C3/9/9/9/4R3n/5K2N w - - 0 1";
const char* kMutualCheckCycle = "f5e5 e7f7 e5f5 f7e7";
// Red's rook follows an unprotected black cannon from file to file.
const char* kChaseFen = "4k4/9/9/9/3c5/9/9/9/9/2R2K3 w - - 0 1";
const char* kChaseCycle = "c0d0 d5c5 d0c0 c5d5";
// The same with the cannon protected by a rook on its row: no chase.
// Red's rook follows a black cannon across the board: seven chases without a repeated position.
const char* kLongChaseFen = "3k5/9/3a5/9/c8/9/9/9/8R/5K3 w - - 0 1";
const char* kLongChase = "i1a1 a5b5 a1b1 b5c5 b1c1 c5d5 c1d1 d5e5 d1e1 e5f5 e1f1 f5g5 f1g1 g5h5 g1h1";
// Fourteen quiet plies of development: nothing repeats and nobody checks or chases.
const char* kQuietDevelopment = "h2e2 h9g7 h0g2 i9h9 i0h0 b9c7 b0c2 a9b9 a0b0 h7h5 c3c4 b7b5 g3g4 g6g5";
const char* kProtectedFen = "4k4/9/9/9/r2c5/9/9/9/9/2R2K3 w - - 0 1";

std::string Repeat(const char* cycle, int times) {
    std::string moves;
    for (int i = 0; i < times; ++i) moves += std::string(i ? " " : "") + cycle;
    return moves;
}

struct RulingCase {
    const char* what;
    const char* fen;
    std::string moves;
    int ruleSet;
    int plies;
    int verdict;
    const char* text;  // UTF-8
};

const char* kIdleDrawText =
    "双方和棋！比赛结束。\r\n双方构成循环(0000)：黑方长闲，红方长闲。\r\n根据%s，双方不变作和。\r\n";

std::string WithRules(const char* text, const char* rules) {
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), text, rules);
    return buffer;
}

}  // namespace

TEST(Repetition, RulingsTable) {
    const RulingCase cases[] = {
        {"knight shuffle, Chinese rules", START_FEN, Repeat(kKnightShuffle, 3), 0, 4, RESULT_DRAW, "idle"},
        {"knight shuffle, custom rules", START_FEN, Repeat(kKnightShuffle, 3), 3, 4, RESULT_DRAW, "idle"},
        {"knight shuffle, Asian rules: too short to examine", START_FEN, Repeat(kKnightShuffle, 3), 1, 0, 0, ""},
        {"knight shuffle, cloud rules: too short to examine", START_FEN, Repeat(kKnightShuffle, 3), 2, 0, 0, ""},
        {"knight shuffle, Asian rules", START_FEN, Repeat(kKnightShuffle, 4), 1, 4, RESULT_DRAW, "idle"},
        {"knight shuffle, cloud rules", START_FEN, Repeat(kKnightShuffle, 4), 2, 4, RESULT_DRAW, "idle"},
        {"too few repetitions", START_FEN, Repeat(kKnightShuffle, 2), 0, 0, 0, ""},
        {"perpetual check, Chinese rules", kCheckFen, Repeat(kCheckCycle, 3), 0, 4, RESULT_BLACKWIN,
         "黑方胜利！比赛结束。\r\n双方构成循环(1010)：黑方长闲，红方长将。\r\n根据《中国棋规》，红方不变作负。\r\n"},
        {"perpetual check, Asian rules", kCheckFen, Repeat(kCheckCycle, 4), 1, 4, RESULT_BLACKWIN,
         "黑方胜利！比赛结束。\r\n双方构成循环(1010)：黑方长闲，红方长将。\r\n根据《亚洲棋规》，红方不变作负。\r\n"},
        {"perpetual check, cloud rules", kCheckFen, Repeat(kCheckCycle, 4), 2, 4, RESULT_DRAW,
         "双方和棋！比赛结束。\r\n双方构成循环(0000)"
         "：黑方长闲，红方长闲。\r\n根据《云库亚洲棋规》，双方不变作和。\r\n"},
        {"perpetual check, custom rules", kCheckFen, Repeat(kCheckCycle, 3), 3, 4, RESULT_DRAW,
         "双方和棋！比赛结束。\r\n双方构成循环(0000)：黑方长闲，红方长闲。\r\n根据《自定义规则》，双方不变作和。\r\n"},
        {"perpetual check ending with the checked side's move, Chinese rules", kCheckFen,
         Repeat(kCheckCycle, 3) + " a8a9", 0, 4, RESULT_BLACKWIN,
         "黑方胜利！比赛结束。\r\n双方构成循环(0101)：黑方长闲，红方长将。\r\n根据《中国棋规》，红方不变作负。\r\n"},
        {"both sides check perpetually, Chinese rules", kMutualCheckFen, Repeat(kMutualCheckCycle, 3), 0, 4,
         RESULT_DRAW,
         "双方和棋！比赛结束。\r\n双方构成循环(1111)：黑方长将，红方长将。\r\n根据《中国棋规》，双方不变作和。\r\n"},
        {"both sides check perpetually, Asian rules", kMutualCheckFen, Repeat(kMutualCheckCycle, 4), 1, 4, RESULT_DRAW,
         "双方和棋！比赛结束。\r\n双方构成循环(1111)：黑方长将，红方长将。\r\n根据《亚洲棋规》，双方不变作和。\r\n"},
        {"perpetual chase, Chinese rules", kChaseFen, Repeat(kChaseCycle, 3), 0, 4, RESULT_BLACKWIN,
         "黑方胜利！比赛结束。\r\n双方构成循环(2020)：黑方长闲，红方长捉。\r\n根据《中国棋规》，红方不变作负。\r\n"},
        {"attacking a protected piece is no chase, Chinese rules", kProtectedFen, Repeat(kChaseCycle, 3), 0, 4,
         RESULT_DRAW, "idle"},
        {"long chase without repetition, Chinese rules", kLongChaseFen, kLongChase, 0, 0, 0, ""},
        {"long chase without repetition, Asian rules", kLongChaseFen, kLongChase, 1, 14, RESULT_BLACKWIN,
         "黑方胜利！比赛结束。\r\n双方构成循环(02020202020202)"
         "：黑方长闲，红方长捉。\r\n根据《亚洲棋规》，红方不变作负。\r\n"},
        {"long quiet sequence, Asian rules: examined, no verdict", START_FEN, kQuietDevelopment, 1, 14, 0, ""},
        {"perpetual chase, Asian rules", kChaseFen, Repeat(kChaseCycle, 4), 1, 4, RESULT_BLACKWIN,
         "黑方胜利！比赛结束。\r\n双方构成循环(2020)：黑方长闲，红方长捉。\r\n根据《亚洲棋规》，红方不变作负。\r\n"},
    };
    for (const RulingCase& c : cases) {
        auto game = GameFromFen(std::string("position fen ") + c.fen + " moves " + c.moves);
        ASSERT_TRUE(game) << c.what;
        ASSERT_EQ(game->m_nPly, 1 + static_cast<int>((c.moves.size() + 1) / 5)) << c.what << ": a move was refused";
        game->m_nRuleSet = c.ruleSet;
        const int ply = game->m_nPly;
        const uint64_t key = game->m_key;
        const std::string fen = game->GetFen(ply);

        EXPECT_EQ(game->FindLoop(), c.plies) << c.what;
        EXPECT_EQ(game->JudgeLoop(), c.verdict) << c.what;
        std::string expected =
            std::string(c.text) == "idle" ? WithRules(kIdleDrawText, Utf8(g_ruleSetNames[c.ruleSet]).c_str()) : c.text;
        EXPECT_EQ(Utf8(game->GetLoopText()), expected) << c.what;

        EXPECT_EQ(game->m_nPly, ply) << c.what;
        EXPECT_EQ(game->m_key, key) << c.what;
        EXPECT_EQ(game->GetFen(ply), fen) << c.what;
    }
}

TEST(Repetition, OddLoopHasNoVerdict) {
    auto game = GameFromFen(std::string("position fen ") + START_FEN + " moves h2e2 h9g7 h0g2 i9h9 i0h0 b9c7");
    // Keys of positions with different sides to move never agree; make one agree to reach the rule.
    game->m_keyHistory[game->m_nPly - 1 - 5] = game->m_keyHistory[game->m_nPly - 1];
    EXPECT_EQ(game->FindLoop(), 5);
    EXPECT_EQ(game->JudgeLoop(), 0);
    EXPECT_EQ(game->GetLoopText(), "This is a loop, count equal 5.\r\n");
}

TEST(Repetition, MoveListFlagsRepeatingMoves) {
    // Red to move after three check cycles: checking again completes the fourth occurrence.
    auto game = GameFromFen(std::string("position fen ") + kCheckFen + " moves " + Repeat(kCheckCycle, 3));
    game->m_nRuleSet = 0;
    EXPECT_EQ(game->GetMoveFlags(IccsToMove("a8a9")), MF_CHECK);  // rulings off: a plain check
    game->m_bAutoRule = 1;
    game->RefreshMoveList();
    EXPECT_EQ(game->GetMoveFlags(IccsToMove("a8a9")), MF_CHECK | MF_REPEAT | MF_BANNED);
    EXPECT_EQ(game->m_nBanned, 1);
    EXPECT_EQ(game->BuildBanMoves(), "banmoves a8a9");

    auto chase = GameFromFen(std::string("position fen ") + kChaseFen + " moves " + Repeat(kChaseCycle, 3));
    chase->m_bookSet.bAutoMove = 1;  // automatic book moves also want the rulings
    EXPECT_EQ(chase->GetMoveFlags(IccsToMove("c0d0")), MF_REPEAT | MF_BANNED | MF_CHASEBAN);

    auto shuffle = GameFromFen(std::string("position fen ") + START_FEN + " moves " + Repeat(kKnightShuffle, 3));
    shuffle->m_bAutoRule = 1;
    EXPECT_EQ(shuffle->GetMoveFlags(IccsToMove("h0g2")), MF_REPEAT);
    EXPECT_EQ(shuffle->m_nBanned, 0);
}
