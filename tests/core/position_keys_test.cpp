// Position keys and the position object: the key table is part of the book and database formats,
// so its values are pinned; make and undo must restore every part of the position exactly.
#include <gtest/gtest.h>

#include "core/notation.h"
#include "core/zobrist.h"
#include "test_support.h"

using namespace test_support;

TEST(ZobristTable, MatchesThePublishedTable) {
    InitZobristKeys();
    std::string bytes;
    for (const auto& row : g_zobristKeys)
        for (uint64_t key : row)
            for (int i = 0; i < 8; ++i) bytes += static_cast<char>(key >> (8 * i));
    EXPECT_EQ(Sha256Hex(bytes), "6caea8408765475bda5cc752988868dbb2f2a68677c332918c4115f67d13b85b");
    EXPECT_EQ(g_zobristKeys[0][0xC7], 0x2D67375E4CCD7677ULL);
    EXPECT_EQ(g_zobristKeys[7][0x37], 0xD081C17C4335E389ULL);
    EXPECT_EQ(g_zobristKeys[4][0xC3], 0xB547E19FBCF21922ULL);
    EXPECT_EQ(g_zobristKeys[13][0x63], 0x2A2ED5C026B5BC48ULL);
    EXPECT_EQ(g_zobristKeys[6][0x93], 0x5B4A46BE7664697CULL);
}

TEST(ZobristTable, Sha256HelperIsRight) {
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(PositionObject, StartPositionKeysAndHistory) {
    auto game = GameFromFen(START_FEN);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->m_key, 0x628D04D7C9C144AEULL);
    EXPECT_EQ(game->m_mirrorKey, game->m_key);  // the start position is symmetric
    EXPECT_EQ(game->m_nPly, 1);
    EXPECT_EQ(game->m_nLastPly, 1);
    EXPECT_EQ(game->m_history[0], 0x00CF0000u);
    auto black = GameFromFen("rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b - - 0 1");
    EXPECT_EQ(black->m_key, 0xC2432E2EC5846BF6ULL);
}

TEST(PositionObject, SwapKeysOfStartPositionEqualPlainKeysOfTheOtherSide) {
    // Swapping colours of the symmetric start position gives the same placement with the other
    // side to move, so the swapped key with red to move is the plain key with black to move.
    auto red = GameFromFen(START_FEN);
    auto black = GameFromFen("rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b - - 0 1");
    EXPECT_EQ(red->m_swapKey, black->m_key);
    EXPECT_EQ(red->m_mirrorSwapKey, black->m_key);
}

TEST(PositionObject, CheckAtStartIsRecordedInTheStartEntry) {
    // Red rook on e5 gives check to the black king on e9 (black to move).
    auto game = GameFromFen("4k4/9/9/9/4R4/9/9/9/9/3K5 b - - 0 1");
    ASSERT_TRUE(game);
    EXPECT_EQ(game->m_history[0] >> 24, 0x77u);
    EXPECT_EQ((game->m_history[0] >> 16) & 0xFF, 0xCFu);
}

TEST(PositionObject, CaptureResetsQuietPlies) {
    auto game = GameFromFen("4k4/9/9/9/4p4/4R4/9/9/9/3K5 w - - 0 1");
    ASSERT_TRUE(game);
    EXPECT_EQ(game->MakeMove(IccsToMove("e4e5")), 27);  // black pawn 16 + 11
    EXPECT_EQ(game->m_quietPlies[1], 0);
    game->MakeMove(IccsToMove("e9d9"));
    EXPECT_EQ(game->m_quietPlies[2], 1);
}

TEST(PositionObject, MakeMoveFromEmptySquareChangesNothing) {
    auto game = GameFromFen(START_FEN);
    uint64_t key = game->m_key;
    EXPECT_EQ(game->MakeMove(IccsToMove("e4e5")), 0);
    EXPECT_EQ(game->m_nPly, 1);
    EXPECT_EQ(game->m_key, key);
    EXPECT_EQ(game->m_nSide, SIDE_RED);
}

TEST(PositionObject, FullHistoryRefusesAnotherMove) {
    auto game = GameFromFen(START_FEN);
    const char* shuffle[] = {"h0g2", "h9g7", "g2h0", "g7h9"};
    for (int i = 0; game->m_nPly < MAX_PLIES; ++i) game->MakeMove(IccsToMove(shuffle[i % 4]));
    EXPECT_EQ(game->MakeMove(IccsToMove("b0c2")), 0);
    EXPECT_EQ(game->m_nPly, MAX_PLIES);
}

namespace {

struct Snapshot {
    int side;
    std::vector<int> board, pieceSquare, rankBits, fileBits;
    uint32_t pieceBits;
    uint64_t key, mirrorKey, swapKey, mirrorSwapKey;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const CChessGame& g) {
    return {g.m_nSide,
            std::vector<int>(g.m_board, g.m_board + 256),
            std::vector<int>(g.m_pieceSquare, g.m_pieceSquare + 48),
            std::vector<int>(g.m_rankBits, g.m_rankBits + 16),
            std::vector<int>(g.m_fileBits, g.m_fileBits + 16),
            g.m_pieceBits,
            g.m_key,
            g.m_mirrorKey,
            g.m_swapKey,
            g.m_mirrorSwapKey};
}

}  // namespace

// Every move of 1,125 master games: undo restores the position and the four keys, the keys kept
// up to date move by move equal keys computed from scratch, and replaying the history after
// stepping all the way back gives the same game.
TEST(PositionObject, MakeUndoAndKeysOverMasterGames) {
    auto games = IccsGames();
    ASSERT_EQ(games.size(), 1125u);
    auto game = std::make_unique<CChessGame>();
    size_t moves = 0;
    for (const auto& record : games) {
        game->Clear();
        ASSERT_EQ(SetPosition(START_FEN, game.get()), 1);
        for (const std::string& text : record.moves) {
            MOVE m = IccsToMove(text.c_str());
            ASSERT_EQ(game->GetMoveFlags(m) & (MF_ILLEGAL | MF_SUICIDE), 0u) << record.event << " " << text;
            Snapshot before = Take(*game);
            game->MakeMove(m);
            Snapshot after = Take(*game);
            game->UndoMove();
            ASSERT_TRUE(Take(*game) == before) << record.event << " " << text;
            game->MakeMove(m);
            ASSERT_TRUE(Take(*game) == after);
            game->m_nLastPly = game->m_nPly;
            CChessGame& g = *game;
            uint64_t key = g.m_key, mirror = g.m_mirrorKey, swap = g.m_swapKey, mirrorSwap = g.m_mirrorSwapKey;
            g.ComputeKeys();
            ASSERT_EQ(g.m_key, key);
            ASSERT_EQ(g.m_mirrorKey, mirror);
            ASSERT_EQ(g.m_swapKey, swap);
            ASSERT_EQ(g.m_mirrorSwapKey, mirrorSwap);
            ASSERT_EQ(g.m_keyHistory[g.m_nPly - 1], key);
            ++moves;
        }
        Snapshot end = Take(*game);
        std::vector<uint64_t> keys(game->m_keyHistory, game->m_keyHistory + game->m_nPly);
        while (game->m_nPly > 1) game->UndoMove();
        EXPECT_EQ(game->m_key, 0x628D04D7C9C144AEULL);
        while (game->m_nPly < game->m_nLastPly)
            game->MakeMove(static_cast<MOVE>(game->m_history[game->m_nPly] & 0xFFFF));
        ASSERT_TRUE(Take(*game) == end) << record.event;
        ASSERT_EQ(std::vector<uint64_t>(game->m_keyHistory, game->m_keyHistory + game->m_nPly), keys);
    }
    EXPECT_GT(moves, 90000u);
}

TEST(PositionObject, MirroredGameHasSwappedMirrorKeys) {
    // Playing the mirror image of a game gives, move by move, keys that are the mirror keys of the
    // original.
    auto games = IccsGames();
    auto original = GameFromFen(START_FEN), mirrored = GameFromFen(START_FEN);
    for (size_t i = 0; i < 50; ++i) {
        original->Clear();
        SetPosition(START_FEN, original.get());
        mirrored->Clear();
        SetPosition(START_FEN, mirrored.get());
        for (const std::string& text : games[i].moves) {
            MOVE m = IccsToMove(text.c_str());
            MOVE mirror = static_cast<MOVE>((m ^ 0x0F0F) - 0x0101);
            original->MakeMove(m);
            mirrored->MakeMove(mirror);
            ASSERT_EQ(original->m_mirrorKey, mirrored->m_key);
            ASSERT_EQ(original->m_mirrorSwapKey, mirrored->m_swapKey);
        }
    }
}
