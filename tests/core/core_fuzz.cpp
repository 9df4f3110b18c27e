// Fuzz-style runs under the sanitizers: random and mutated text for the FEN reader and the move
// parsers, random (mostly illegal) moves for the legality answer, and rulings on random games.
// Fixed seeds keep every run the same.
#include <gtest/gtest.h>

#include <random>

#include "core/engine_lines.h"
#include "core/notation.h"
#include "test_support.h"

using namespace test_support;

namespace {

std::string RandomBytes(std::mt19937& rng, size_t maxLength) {
    std::uniform_int_distribution<size_t> length(0, maxLength);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string text(length(rng), '\0');
    for (char& c : text) c = static_cast<char>(byte(rng));
    return text;
}

// A valid text with a few bytes replaced, inserted or removed.
std::string Mutate(std::mt19937& rng, std::string text) {
    std::uniform_int_distribution<int> byte(0, 255), edits(1, 4);
    for (int i = edits(rng); i > 0; --i) {
        std::uniform_int_distribution<size_t> at(0, text.size());
        size_t pos = at(rng);
        switch (byte(rng) % 3) {
            case 0:
                if (pos < text.size()) text[pos] = static_cast<char>(byte(rng));
                break;
            case 1:
                text.insert(pos, 1, static_cast<char>(byte(rng)));
                break;
            default:
                if (pos < text.size()) text.erase(pos, 1);
                break;
        }
    }
    return text;
}

}  // namespace

TEST(CoreFuzz, FenReaderTakesAnyText) {
    std::mt19937 rng(1);
    auto game = std::make_unique<CChessGame>();
    const std::string seeds[] = {START_FEN, std::string("position fen ") + START_FEN + " moves h2e2 h9g7 b0c2",
                                 "3k5/4P4/4P4/4P4/4P4/4P4/9/9/9/4K4 w - - 0 1"};
    int accepted = 0;
    for (int i = 0; i < 8000; ++i) {
        std::string text = i % 2 ? RandomBytes(rng, 120) : Mutate(rng, seeds[i % 3]);
        game->Clear();
        if (SetPosition(text.c_str(), game.get())) {
            ++accepted;
            std::string line;
            BuildPositionCommand("position fen", game.get(), line);
            auto copy = GameFromFen(game->GetFen(game->m_nPly));
            ASSERT_TRUE(copy) << text;
            ASSERT_EQ(copy->m_key, game->m_key);
            game->Perft(2);
        }
        int board[256], squares[48], side = 0;
        FenToBoard(text.c_str(), board, squares, &side);
    }
    EXPECT_GT(accepted, 40);
}

TEST(CoreFuzz, MoveParsersTakeAnyBytes) {
    std::mt19937 rng(2);
    auto game = GameFromFen("3k5/4P4/2P1P4/9/4P4/2p6/2p1p4/9/9/4K4 w - - 0 1");
    ASSERT_TRUE(game);
    const char* pieces[] = {"炮二平五", "前兵进一", "后七平六", "中兵平四", "马２进３", "五兵进一"};
    for (int i = 0; i < 20000; ++i) {
        std::string text = i % 2 ? RandomBytes(rng, 8) : Mutate(rng, Gbk(pieces[i % 6]));
        text.resize(8, '\0');  // the parsers read four-byte halves
        MOVE m = game->ChineseToMove(text.data(), text.data() + 4);
        if (m) game->GetMoveFlags(m);
        ChineseDigit(text.c_str());
        ChinesePieceKind(text.c_str() + 2);
        IccsToMove(text.c_str());
        IccsDashTextToMove(text.c_str());
        game->m_nSide = OpponentOf(game->m_nSide);
    }
}

TEST(CoreFuzz, LegalityAnswerTakesAnyMove) {
    std::mt19937 rng(3);
    auto games = IccsGames();
    std::uniform_int_distribution<int> word(0, 0xFFFF);
    auto game = std::make_unique<CChessGame>();
    for (size_t g = 0; g < 40; ++g) {
        game->Clear();
        SetPosition(START_FEN, game.get());
        for (const std::string& text : games[g * 25].moves) {
            for (int k = 0; k < 40; ++k) {
                MOVE m = static_cast<MOVE>(word(rng));
                uint32_t flags = game->GetMoveFlags(m);
                if (!(flags & (MF_ILLEGAL | MF_SUICIDE))) {
                    MoveToChinese(m, game->m_board);
                } else {
                    game->ExposesKing(m);
                }
            }
            game->MakeMove(IccsToMove(text.c_str()));
        }
    }
}

TEST(CoreFuzz, RulingsOnRandomGames) {
    std::mt19937 rng(4);
    std::uniform_int_distribution<int> coin(0, 1);
    auto game = std::make_unique<CChessGame>();
    int loops = 0;
    for (int g = 0; g < 8; ++g) {
        game->Clear();
        SetPosition(START_FEN, game.get());
        game->m_bAutoRule = 1;
        game->m_nRuleSet = g % 4;
        for (int ply = 0; ply < 120; ++ply) {
            game->RefreshMoveList();
            if (game->m_nMoves == 0) break;
            std::uniform_int_distribution<int> pick(0, game->m_nMoves - 1);
            MOVE m = static_cast<MOVE>(game->m_moves[pick(rng)]);
            // Often take back the mover's previous move so that repetitions arise.
            if (game->m_nPly > 2 && coin(rng)) {
                MOVE previous = static_cast<MOVE>(game->m_history[game->m_nPly - 2] & 0xFFFF);
                MOVE back = MakeMoveCode(MoveTo(previous), MoveFrom(previous));
                if (!(game->GetMoveFlags(back) & (MF_ILLEGAL | MF_SUICIDE))) m = back;
            }
            const uint64_t key = game->m_key;
            if (game->FindLoop()) ++loops;
            game->JudgeLoop();
            game->GetLoopText();
            ASSERT_EQ(game->m_key, key);
            game->MakeMove(m);
        }
    }
    EXPECT_GT(loops, 5);
}
