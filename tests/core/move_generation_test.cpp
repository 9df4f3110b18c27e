// Move generation against the real engine (perft on a table of positions), the legality answer
// and the movement rules' edge cases.
#include <gtest/gtest.h>

#include <vector>

#include "common/test_paths.h"
#include "core/engine_lines.h"
#include "core/move_tables.h"
#include "core/notation.h"
#include "test_support.h"

using namespace test_support;

namespace {

struct PerftCase {
    std::string what;
    std::string fen;
    int depth;
};

// Hand-made positions for the situations the rules get wrong most easily.
const PerftCase kCraftedPositions[] = {
    {"start", START_FEN, 4},
    {"start, black to move", "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b - - 0 1", 4},
    {"rook check on open file", "4k4/9/9/9/9/9/9/9/4R4/3K5 b - - 0 1", 3},
    {"cannon check over a screen", "4k4/9/4p4/9/9/9/9/4C4/9/3K5 b - - 0 1", 3},
    {"knight check", "4k4/9/5N3/9/9/9/9/9/9/3K5 b - - 0 1", 3},
    {"double check rook and cannon", "3k5/9/9/9/9/9/3R5/9/3C5/4K4 b - - 0 1", 3},
    {"pawn check from the side", "9/3kP4/9/9/9/9/9/9/9/4K4 b - - 0 1", 3},
    {"knight pinned by rook", "4k4/9/4n4/9/9/9/9/9/4R4/3K5 b - - 0 1", 3},
    {"two screens before a cannon", "4k4/4a4/4n4/9/9/9/9/4C4/9/3K5 b - - 0 1", 3},
    {"facing kings pin a knight", "4k4/9/9/9/9/9/9/9/4N4/4K4 w - - 0 1", 3},
    {"king may not step onto the open file", "3k5/9/9/9/9/9/9/9/9/4K4 w - - 0 1", 4},
    {"blocked knight legs", "4k4/9/9/9/4p4/3pNp3/4p4/9/9/3K5 w - - 0 1", 3},
    {"blocked bishop eyes", "3k5/9/9/9/9/9/9/9/3N3p1/2B1KAB2 w - - 0 1", 3},
    {"red pawns across the river", "4k4/9/9/2P1P1P2/9/9/9/9/9/3K5 w - - 0 1", 3},
    {"black pawns across the river", "4k4/9/9/9/9/9/2p1p1p2/9/9/3K5 b - - 0 1", 3},
    {"rook and advisors endgame", "3ak4/4a4/4b4/9/9/9/9/9/4R4/5K3 w - - 0 1", 4},
    {"knight and pawn endgame, black to move", "3k5/4P4/9/5N3/9/9/9/9/9/4K4 b - - 0 1", 3},
    {"cannons on both lines", "2bakab2/9/2n1c1n2/p1p3p1p/4p4/2P3P2/P3P3P/1C2C2N1/9/RNBAKAB1R w - - 0 1", 3},
    {"crowded middle with checks", "r1bakab1r/9/1cn3nc1/p1p1p1p1p/9/2P6/P3P1P1P/1C2C1N2/4R4/RNBAKAB2 b - - 0 1", 3},
};

// Positions reached in real master games: openings, middlegames and late middlegames, both sides.
std::vector<PerftCase> GamePositions() {
    std::vector<PerftCase> cases;
    auto games = IccsGames();
    const int plies[] = {5, 12, 25, 36, 47, 60, 71, 84};
    auto game = std::make_unique<CChessGame>();
    for (int i = 0; i < 32; ++i) {
        const RecordedGame& record = games[static_cast<size_t>(i * 31)];
        int target = plies[i % 8];
        if (static_cast<int>(record.moves.size()) <= target) target = static_cast<int>(record.moves.size()) / 2;
        game->Clear();
        SetPosition(START_FEN, game.get());
        for (int k = 0; k < target; ++k) game->MakeMove(IccsToMove(record.moves[static_cast<size_t>(k)].c_str()));
        cases.push_back({record.event + " ply " + std::to_string(target), game->GetFen(game->m_nPly), 3});
    }
    return cases;
}

std::vector<PerftCase> AllPositions() {
    std::vector<PerftCase> cases(std::begin(kCraftedPositions), std::end(kCraftedPositions));
    auto games = GamePositions();
    cases.insert(cases.end(), games.begin(), games.end());
    return cases;
}

uint64_t EnginePerft(EngineProcess& engine, const std::string& fen, int depth) {
    engine.Send("position fen " + fen);
    engine.Send("go perft " + std::to_string(depth));
    auto line = engine.WaitFor("Nodes searched:", 120000);
    if (!line) return ~0ULL;
    return std::stoull(line->substr(std::strlen("Nodes searched:")));
}

// Perft through the game's own move list and MakeMove / UndoMove, the path the program uses.
uint64_t GamePerft(CChessGame& game, int depth) {
    const int n = game.BuildMoveList(0, nullptr, 0, false);
    std::vector<uint32_t> list(game.m_moves, game.m_moves + n);  // the next level rebuilds m_moves
    if (depth == 1) return static_cast<uint64_t>(n);
    uint64_t nodes = 0;
    for (int i = 0; i < n; ++i) {
        game.MakeMove(static_cast<MOVE>(list[i]));
        nodes += GamePerft(game, depth - 1);
        game.UndoMove();
    }
    return nodes;
}

}  // namespace

TEST(MoveGeneration, PerftMatchesFairyStockfish) {
    if (!EngineInstalled()) GTEST_SKIP() << "fairy-stockfish is not installed at " << FairyStockfishPath();
    EngineProcess engine(FairyStockfishPath());
    ASSERT_TRUE(engine.Started());
    engine.Send("ucci");
    // The engine's start-up (its options, its tables) took 15-21 s at load 90 here.
    ASSERT_TRUE(engine.WaitFor("ucciok", 120000));
    auto cases = AllPositions();
    ASSERT_GE(cases.size(), 40u);
    for (const PerftCase& c : cases) {
        auto game = GameFromFen(c.fen);
        ASSERT_TRUE(game) << c.what << ": " << c.fen;
        for (int depth = 1; depth <= c.depth; ++depth)
            EXPECT_EQ(game->Perft(depth), EnginePerft(engine, c.fen, depth))
                << c.what << " depth " << depth << ": " << c.fen;
    }
}

TEST(MoveGeneration, StartPositionPerftIsKnown) {
    auto game = GameFromFen(START_FEN);
    const uint64_t expected[] = {1, 44, 1920, 79666, 3290240};
    for (int depth = 0; depth <= 4; ++depth) EXPECT_EQ(game->Perft(depth), expected[depth]);
}

TEST(MoveGeneration, GameMoveListAgreesWithFastPerft) {
    for (const PerftCase& c : kCraftedPositions) {
        auto game = GameFromFen(c.fen);
        ASSERT_TRUE(game);
        EXPECT_EQ(GamePerft(*game, 3), game->Perft(3)) << c.what;
    }
}

TEST(MoveGeneration, CapturesComeFirstLeastValuableAttackerFirst) {
    // Red pawn, knight and rook can all take the black cannon on e6.
    auto game = GameFromFen("3k5/9/9/4c3R/4P4/3N5/9/9/9/4RK3 w - - 0 1");
    ASSERT_TRUE(game);
    uint32_t list[MAX_LIST_MOVES];
    int n = game->GenCaptures(list);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(MoveToIccs(static_cast<MOVE>(list[0])), "e5e6");
    EXPECT_EQ(MoveToIccs(static_cast<MOVE>(list[1])), "d4e6");
    EXPECT_EQ(MoveToIccs(static_cast<MOVE>(list[2])), "i6e6");
    game->RefreshMoveList();
    for (int i = 0; i < game->m_nMoves; ++i)
        EXPECT_EQ((game->m_moves[i] & MF_CAPTURE) != 0, i < 3) << MoveToIccs(static_cast<MOVE>(game->m_moves[i]));
}

struct FlagsCase {
    const char* what;
    const char* fen;
    const char* move;
    uint32_t flags;
};

TEST(MoveGeneration, LegalityAnswers) {
    const FlagsCase cases[] = {
        {"plain legal move", START_FEN, "h2e2", 0},
        {"cannon cannot take the first piece in line", START_FEN, "h2h7", MF_ILLEGAL},
        {"cannon takes over one screen", START_FEN, "h2h9", MF_CAPTURE},
        {"knight with blocked leg", START_FEN, "b0d1", MF_ILLEGAL},
        {"bishop across the river", "4k4/9/9/9/9/2B6/9/9/9/4K4 w - - 0 1", "c4e6", MF_ILLEGAL},
        {"bishop with blocked eye", "4k4/9/9/9/9/9/9/9/3A5/2B1K4 w - - 0 1", "c0e2", MF_ILLEGAL},
        {"advisor out of the palace", "4k4/9/9/9/9/9/9/5A3/9/4K4 w - - 0 1", "f2g3", MF_ILLEGAL},
        {"king out of the palace", "4k4/9/9/9/9/9/9/5K3/9/9 w - - 0 1", "f2g2", MF_ILLEGAL},
        {"pawn sideways before the river", START_FEN, "e3d3", MF_ILLEGAL},
        {"pawn sideways after the river", "4k4/9/9/9/4P4/9/9/9/9/3K5 w - - 0 1", "e5d5", 0},
        {"pawn backwards", "4k4/9/9/9/4P4/9/9/9/9/3K5 w - - 0 1", "e5e4", MF_ILLEGAL},
        {"capture with check", "4k4/9/9/9/4p4/9/9/9/4R4/3K5 w - - 0 1", "e1e5", MF_CAPTURE | MF_CHECK},
        {"opening the file to the own king", "4k4/9/4r4/9/9/9/9/9/4N4/4K4 w - - 0 1", "e1c2", MF_SUICIDE},
        // A set-up start position with facing kings lists the king capture, flagged as such.
        {"taking the facing king at the start", "4k4/9/9/9/9/9/9/9/9/4K4 w - - 0 1", "e0e9", MF_FLYINGKING},
        {"king steps onto the file of the other king", "3k5/9/9/9/9/9/9/9/3R5/4K4 b - - 0 1", "d9e9", MF_SUICIDE},
        {"king stays on the checking file", "4k4/9/9/9/9/9/9/9/4R4/3K5 b - - 0 1", "e9e8", MF_SUICIDE},
        {"a move that leaves an existing check in place", "4k4/9/9/p8/9/9/9/9/4R4/3K5 b - - 0 1", "a6a5", MF_ILLEGAL},
    };
    for (const FlagsCase& c : cases) {
        auto game = GameFromFen(c.fen);
        ASSERT_TRUE(game) << c.what;
        EXPECT_EQ(game->GetMoveFlags(IccsToMove(c.move)), c.flags) << c.what;
    }
}

TEST(MoveGeneration, FacingKingsAndCheckers) {
    auto game = GameFromFen("4k4/9/9/9/9/9/9/9/9/4K4 w - - 0 1");
    EXPECT_EQ(game->GetChecker(SIDE_RED), 0x37);
    EXPECT_EQ(game->GetKingCapture(), IccsToMove("e0e9"));
    EXPECT_TRUE(game->IsPseudoLegal(IccsToMove("e0e9")));
    EXPECT_FALSE(game->IsPseudoLegal(IccsToMove("e0e2")));  // other king moves keep the one-step rule
    auto blocked = GameFromFen("4k4/9/9/9/4p4/9/9/9/9/4K4 w - - 0 1");
    EXPECT_EQ(blocked->GetChecker(SIDE_RED), 0);
    EXPECT_EQ(blocked->GetKingCapture(), 0);
}

// The checker stored with every move: each kind of attacker alone, blocked attacks, and with two
// attackers the first in the order king, rooks, cannons, knights, pawns.
TEST(MoveGeneration, TheCheckerNamed) {
    struct Case {
        const char* what;
        const char* fen;
        int side;
        int checker;
    };
    const Case cases[] = {
        {"rook on the file", "3k5/9/9/9/4r4/9/9/9/9/4K4 w - - 0 1", SIDE_RED, 0x77},
        {"rook on the rank", "3k5/9/9/9/9/9/9/9/9/r3K4 w - - 0 1", SIDE_RED, 0xC3},
        {"rook behind a piece", "3k5/9/9/9/9/9/9/9/9/rN2K4 w - - 0 1", SIDE_RED, 0},
        {"cannon over a screen", "3k5/9/9/9/4c4/9/9/9/4A4/4K4 w - - 0 1", SIDE_RED, 0x77},
        {"cannon without a screen", "3k5/9/9/9/4c4/9/9/9/9/4K4 w - - 0 1", SIDE_RED, 0},
        {"knight", "3k5/9/9/9/9/9/9/3n5/9/4K4 w - - 0 1", SIDE_RED, 0xA6},
        {"knight with its leg blocked", "3k5/9/9/9/9/9/9/3n5/3R5/4K4 w - - 0 1", SIDE_RED, 0},
        {"pawn in front", "3k5/9/9/9/9/9/9/9/4p4/4K4 w - - 0 1", SIDE_RED, 0xB7},
        {"pawn beside", "3k5/9/9/9/9/9/9/9/9/3pK4 w - - 0 1", SIDE_RED, 0xC6},
        {"pawn behind does not attack", "3k5/9/9/9/9/9/9/9/4K4/4p4 w - - 0 1", SIDE_RED, 0},
        {"red pawn in front of the black king", "4k4/4P4/9/9/9/9/9/9/9/3K5 b - - 0 1", SIDE_BLACK, 0x47},
        {"rook before knight", "3k5/9/9/9/4r4/9/9/3n5/9/4K4 w - - 0 1", SIDE_RED, 0x77},
        {"cannon before knight", "3k5/9/9/9/4c4/9/9/3n5/4A4/4K4 w - - 0 1", SIDE_RED, 0x77},
        {"knight before pawn", "3k5/9/9/9/9/9/9/3n5/9/3pK4 w - - 0 1", SIDE_RED, 0xA6},
        {"facing king before rook", "4k4/9/9/9/9/9/9/9/9/r3K4 w - - 0 1", SIDE_RED, 0x37},
    };
    for (const Case& c : cases) {
        auto game = GameFromFen(c.fen);
        ASSERT_TRUE(game) << c.what;
        EXPECT_EQ(game->GetChecker(c.side), c.checker) << c.what;
    }
}

// After a move that opens the file between the kings the mover's king stands attacked: taking it is
// no move of the list, so it neither saves a side without moves nor passes the legality answer.
TEST(MoveGeneration, FacingKingsAfterAMoveGiveNoListedCapture) {
    struct Case {
        const char* what;
        const char* position;
        int moves;
    };
    const Case cases[] = {
        {"the king may still step off the file", "position fen 4k4/9/9/9/9/9/9/9/4N4/4K4 w - - 0 1 moves e1c2", 2},
        {"every other move is taken away", "position fen 4k4/9/9/9/9/9/9/9/4N4/3RKR3 w - - 0 1 moves e1c2", 0},
    };
    for (const Case& c : cases) {
        auto game = GameFromFen(c.position);
        ASSERT_TRUE(game) << c.what;
        ASSERT_EQ(game->GetKingCapture(), IccsToMove("e9e0")) << c.what;
        game->RefreshMoveList();
        EXPECT_EQ(game->m_nMoves, c.moves) << c.what;
        EXPECT_EQ(game->m_nLegal, c.moves) << c.what;
        for (int i = 0; i < game->m_nMoves; ++i) EXPECT_EQ(game->m_moves[i] & MF_FLYINGKING, 0u) << c.what;
        EXPECT_NE(game->GetMoveFlags(IccsToMove("e9e0")) & (MF_ILLEGAL | MF_SUICIDE), 0u) << c.what;
    }
}

TEST(MoveGeneration, MoveListIsRebuiltAfterTheGameMoves) {
    auto game = GameFromFen(START_FEN);
    EXPECT_EQ(game->GetMoveFlags(IccsToMove("h2e2")), 0u);
    game->MakeMove(IccsToMove("h2e2"));
    EXPECT_EQ(game->GetMoveFlags(IccsToMove("h7e7")), 0u);  // black's move now
    EXPECT_EQ(game->GetMoveFlags(IccsToMove("b2e2")), MF_ILLEGAL);
    EXPECT_EQ(game->m_nMoves, 45);  // the black cannon on h7 may now go down to h2
}

TEST(MoveGeneration, MarksSurviveSteppingBackAndForth) {
    auto game = GameFromFen(std::string("position fen ") + START_FEN + " moves h2e2 h9g7 e2e6 i9h9");
    game->RefreshMoveList();
    const MOVE marked = IccsToMove("h0g2");
    for (int i = 0; i < game->m_nMoves; ++i)
        if ((game->m_moves[i] & 0xFFFF) == marked) game->m_moves[i] |= MF_MARKED;
    std::string line;
    BuildPositionCommand("position fen", game.get(), line);  // steps back to the capture and forward
    game->m_nRuleSet = 0;
    game->FindLoop();
    game->JudgeLoop();
    EXPECT_EQ(game->GetMoveFlags(marked), MF_MARKED);
}

TEST(MoveGeneration, TryingMovesKeepsTheRecordedLineAhead) {
    auto game = GameFromFen(std::string("position fen ") + START_FEN + " moves h2e2 h9g7 h0g2 i9h9");
    ASSERT_EQ(game->m_nLastPly, 5);
    std::vector<HISTORY_ENTRY> line(game->m_history, game->m_history + 5);
    game->m_bAutoRule = 1;
    game->UndoMove();
    game->UndoMove();
    game->RefreshMoveList();
    while (game->m_nPly < game->m_nLastPly) game->MakeMove(static_cast<MOVE>(game->m_history[game->m_nPly] & 0xFFFF));
    EXPECT_EQ(std::vector<HISTORY_ENTRY>(game->m_history, game->m_history + 5), line);
}

TEST(MoveTables, EdgeCases) {
    InitMoveTables();
    // A rook on column 3 of an empty row slides to columns 4..11, never 12.
    std::vector<int> slide;
    for (const uint8_t* t = g_slideMoves[3][1 | 0x200]; *t; ++t) slide.push_back(*t);
    EXPECT_EQ(slide, (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11}));
    // A cannon with one screen and nothing beyond it has no capture that way, and the screen is not
    // in its mask: cannon at position 3, screen at 6.
    int occ = 1 << 0 | 1 << 3;
    EXPECT_EQ(g_cannonCaptures[3][occ][0], 0);
    EXPECT_EQ(g_cannonMasks[3][occ] & (1 << 3), 0);
    EXPECT_EQ(g_cannonMasks[3][occ], (1 << 1) | (1 << 2));
    // A knight with all four legs blocked has no targets.
    EXPECT_EQ(g_knightMoves[0x77][15][0], 0);
    // A black pawn on row 6 has one target; on row 8 up to three.
    EXPECT_EQ(g_pawnMoves[0][0x67][0], 0x77);
    EXPECT_EQ(g_pawnMoves[0][0x67][1], 0);
    EXPECT_EQ(g_pawnMoves[0][0x87][2], 0x88);
    EXPECT_EQ(g_pawnMoves[0][0x87][3], 0);
    EXPECT_EQ(g_squareFlags[0x47], SQ_BOARD | SQ_PALACE | SQ_ADVISOR | SQ_RED_PAWN);
    EXPECT_EQ(g_mirrorSquare[0xC3], 0xCB);
}
