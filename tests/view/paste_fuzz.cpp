// Fuzz-style runs under the sanitizers: random and mutated clipboard texts for the position and
// move pastes (DhtmlXQ, FEN forms, move lists) into the game and the edit board. Fixed seeds keep
// every run the same.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "../core/test_support.h"
#include "core/notation.h"
#include "view/clipboard_texts.h"
#include "view/paste_text.h"
#include "view/view_copy.h"

using namespace test_support;

namespace {

std::string Mutate(std::mt19937& rng, std::string text) {
    std::uniform_int_distribution<int> byte(0, 255), edits(1, 6);
    for (int i = edits(rng); i > 0; --i) {
        std::uniform_int_distribution<std::size_t> at(0, text.size());
        const std::size_t pos = at(rng);
        switch (byte(rng) % 3) {
            case 0:
                if (pos < text.size()) text[pos] = static_cast<char>(byte(rng));
                break;
            case 1:
                text.insert(pos, 1, static_cast<char>(byte(rng) % 2 ? '0' + byte(rng) % 10 : byte(rng)));
                break;
            default:
                if (pos < text.size()) text.erase(pos, 1);
                break;
        }
    }
    return text;
}

// The board and the piece squares agree, and the history stays inside its arrays.
void ExpectConsistent(const CChessGame& game) {
    ASSERT_GE(game.m_nPly, 1);
    ASSERT_LT(game.m_nLastPly, MAX_PLIES);
    for (int id = 16; id < 48; ++id)
        if (const int square = game.m_pieceSquare[id]; square != 0) {
            ASSERT_EQ(game.m_board[square], id);
        }
}

TEST(PasteFuzz, MutatedTextsNeverBreakTheGame) {
    std::mt19937 rng(20261214);
    auto source = GameFromFen(START_FEN);
    for (const char* move : {"h2e2", "h9g7", "b0c2", "b9c7", "h0g2", "i9h9"}) {
        const std::string notation = MoveToChinese(IccsToMove(move), source->m_board);
        std::memcpy(source->m_notation[source->m_nPly], notation.data(), 8);
        source->MakeMove(IccsToMove(move));
    }
    source->m_nLastPly = source->m_nPly;
    const std::string seeds[] = {*DhtmlXQText(*source, 0, source->m_nPly), *MoveListText(*source, source->m_nPly),
                                 EnginePositionLineText(*source), "H2-E2 H9-G7 ",
                                 "[FEN \"3k5/9/9/9/9/9/9/4C4/9/4K4 b - - 0 1\"]\r\nd9d8 e2e7 "};
    auto newGame = [](CChessGame& game) {
        return [&game] {
            game.Clear();
            SetPosition(START_FEN, &game);
        };
    };
    for (int round = 0; round < 3000; ++round) {
        const std::string text = Mutate(rng, seeds[static_cast<std::size_t>(round) % std::size(seeds)]);
        auto game = std::make_unique<CChessGame>();
        PastePositionText(text, *game, newGame(*game));
        ExpectConsistent(*game);
        PasteMovesText(text, *game, newGame(*game));
        ExpectConsistent(*game);
        ViewCopy edit;
        PastePositionIntoEditBoard(text, edit);
        for (int id = 16; id < 48; ++id)
            if (edit.pieceSquare[id] != 0) {
                ASSERT_EQ(edit.board[edit.pieceSquare[id]], id);
            }
    }
}

}  // namespace
