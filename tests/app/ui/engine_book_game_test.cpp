// fairy-stockfish and an opening book together in the whole program: the engine plays the book's
// move while the position is in the book and searches once it is out, the game goes to its end,
// and a new game afterwards starts from the same book again.
#include <QAbstractItemModel>
#include <QTableView>

#include <filesystem>
#include <memory>

#include "app/chess_doc.h"
#include "app/ui/empty_pane.h"
#include "app/ui/main_frame.h"
#include "base/request_codes.h"
#include "book/book_file.h"
#include "book/book_slot.h"
#include "book/ui/book_moves_pane.h"
#include "core/fen.h"
#include "core/notation.h"
#include "listed_book.h"
#include "platform/command_ids.h"
#include "shell_fixture.h"

namespace {

using shell_test::PumpUntil;

// No engine plays the king's step first on its own: played, it came from the book.
constexpr const char* kBookMove = "e0e1";

class EngineBookGameTest : public ShellFixture {
protected:
    // A book in use with one row for the start position: red's king steps up.
    void ListTheBook() { shell_test::ListStartPositionBook(folder, kBookMove, 50, 5); }
    void LetTheEnginePlayRed() {
        std::lock_guard lock(g_csRequest);
        g_nEngineSideRequest = SIDE_RED;
    }
    bool EnginePlaysRed() { return g_nEngineSideRequest == 0 && Doc().Ctrl().m_nEngineSides == SIDE_RED; }
    MOVE PlayedAt(int ply) { return static_cast<MOVE>(Doc().Game().m_history[ply] & 0xFFFF); }
    // The user's answer for black: the first move of the list our rules build.
    std::string BookPaneCell(int row, int column) {
        auto* pane = dynamic_cast<CCurMoveBar*>(app->Frame()->Pane(platform::ID_PANE_BOOK)->widget());
        const QAbstractItemModel* model = pane->Grid()->model();
        return model->data(model->index(row, column)).toString().toStdString();
    }
};

TEST_F(EngineBookGameTest, TheEnginePlaysFromTheBookThenSearchesToTheEndAndANewGameStartsFromTheBookAgain) {
    ListTheBook();
    Start();
    ASSERT_NO_FATAL_FAILURE(LoadFairyStockfish(SIDE_RED));
    Doc().Clocks().m_nTimeMode = TM_DEPTH;
    Doc().Clocks().m_nDepth = 3;
    EXPECT_EQ(BookPaneCell(0, 1), "帅五进一");
    LetTheEnginePlayRed();
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == 2 && g_bEngineThinking == 0; })) << "red's first move";
    EXPECT_EQ(PlayedAt(1), IccsToMove(kBookMove)) << "the book's move";

    // Out of the book the engine searches: every answer is its own, until one side has no move.
    CChessDoc& doc = Doc();
    int userMoves = 0;
    while (g_nGameResult == 0 && userMoves < 150) {
        const int ply = doc.PlayedPly();
        const MOVE move = FirstListedMove();
        if (move == 0) break;
        doc.Control().SetPendingMove(static_cast<int>(move), 0);
        ++userMoves;
        ASSERT_TRUE(PumpUntil([&] {
            return g_nGameResult != 0 || (doc.PlayedPly() == ply + 2 && g_bEngineThinking == 0);
        })) << "the engine answered move "
            << userMoves;
        ASSERT_EQ(PlayedAt(ply), move);
    }
    SaveShot(app->Frame()->grab().toImage(), "engine_book_game_end");
    EXPECT_GT(userMoves, 3);
    EXPECT_TRUE(g_nGameResult != 0 || FirstListedMove() == 0) << "the game came to its end";
    EXPECT_EQ(doc.Game().m_nSide, SIDE_BLACK) << "red, the engine, won";

    // A new game: the book is still open, the pane shows its row, and the engine, asked to play red
    // again, opens with the book's move once more.
    {
        std::lock_guard lock(g_csRequest);
        g_bNewDocument = 1;
    }
    ASSERT_TRUE(PumpUntil([&] { return g_bNewDocument == 0 && doc.PlayedPly() == 1; }));
    ASSERT_TRUE(PumpUntil([&] { return BookPaneCell(0, 1) == "帅五进一"; })) << BookPaneCell(0, 1);
    EXPECT_EQ(BookPaneCell(0, 2), "50");
    LetTheEnginePlayRed();
    ASSERT_TRUE(PumpUntil([&] { return doc.PlayedPly() == 2 && g_bEngineThinking == 0; }))
        << "the new game's first move";
    EXPECT_EQ(PlayedAt(1), IccsToMove(kBookMove));
    EXPECT_TRUE(EnginePlaysRed());
    SaveShot(app->Frame()->grab().toImage(), "engine_book_new_game");
}

}  // namespace
