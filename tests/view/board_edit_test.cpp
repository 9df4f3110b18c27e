// Editing a position and turning the board, on the view's copy and on a real game: the
// orientation operations are identities where they should be, the edit board goes back into the
// game's orientation whatever the view shows, and the editing window's width.
#include "view/board_edit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/gbk_text.h"
#include "common/test_paths.h"
#include "core/chess_game.h"
#include "core/fen.h"
#include "core/notation.h"
#include "core/records/record.h"
#include "platform/codepage.h"
#include "platform/command_ids.h"
#include "view/view_copy.h"

using namespace platform::command_ids;

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace board_edit_cases {

using namespace board_edit;

void ReadGame(CChessGame& game) {
    CChessRecord record;
    ASSERT_TRUE(record.ReadRecordFile(game, DataFolder() + "/pgn/chinese-notation-gbk.pgn").ok);
    ASSERT_GE(game.m_nLastPly, 11);
}

void GoTo(CChessGame& game, int ply) {
    while (game.m_nPly > ply) game.UndoMove();
}

// What a record is made of: moves, notations, keys, and the board it stands at.
struct RecordPicture {
    std::vector<unsigned> moves;
    std::vector<std::string> notations;
    std::vector<uint64_t> keys;
    std::string fen;
    int ply = 0, lastPly = 0;
    bool operator==(const RecordPicture&) const = default;
};

RecordPicture Picture(const CChessGame& game) {
    RecordPicture picture;
    for (int ply = 1; ply < game.m_nLastPly; ++ply) {
        picture.moves.push_back(game.m_history[ply] & 0xFFFF);
        picture.notations.push_back(game.NotationAt(ply));
    }
    for (int ply = 0; ply < game.m_nPly; ++ply) picture.keys.push_back(game.m_keyHistory[ply]);
    picture.fen = game.GetFen(game.m_nPly);
    picture.ply = game.m_nPly;
    picture.lastPly = game.m_nLastPly;
    return picture;
}

TEST(BoardOrientation, SquaresAndMovesTurnAsTheBoardDoes) {
    const int a0 = 12 * 16 + 3, i0 = 12 * 16 + 11, a9 = 3 * 16 + 3;
    EXPECT_EQ(MirrorSquare(a0), i0);
    EXPECT_EQ(MirrorSquare(i0), a0);
    EXPECT_EQ(FlipSquare(a0), a9);
    EXPECT_EQ(TurnSquare(a0), 3 * 16 + 11);
    EXPECT_EQ(MirrorMove(IccsToMove("h2e2")), IccsToMove("b2e2"));
    EXPECT_EQ(MirrorMove(IccsToMove("b9c7")), IccsToMove("h9g7"));
}

TEST(MirrorGame, TwiceGivesTheFirstGameBack) {
    auto game = std::make_unique<CChessGame>();
    ReadGame(*game);
    GoTo(*game, 4);
    const RecordPicture first = Picture(*game);
    MirrorGame(*game);
    const RecordPicture mirrored = Picture(*game);
    EXPECT_EQ(mirrored.ply, 4);
    EXPECT_EQ(mirrored.lastPly, first.lastPly);
    for (std::size_t k = 0; k < first.moves.size(); ++k) EXPECT_EQ(mirrored.moves[k], MirrorMove(first.moves[k])) << k;
    EXPECT_EQ(mirrored.notations[0], Gbk("炮八平五"));  // 炮二平五 mirrored
    EXPECT_EQ(mirrored.notations[1], Gbk("马８进７"));  // 马２进３ mirrored
    EXPECT_NE(mirrored.fen, first.fen);
    MirrorGame(*game);
    EXPECT_EQ(Picture(*game), first);
}

TEST(MirrorGame, AStartPositionOfItsOwnTurnsWithTheMoves) {
    auto game = std::make_unique<CChessGame>();
    ASSERT_EQ(SetPosition("3k5/9/9/9/9/9/9/9/9/R3K4 w - - 0 1 moves a0a5", game.get()), 1);
    MirrorGame(*game);
    EXPECT_STREQ(game->m_szStartFen, "5k3/9/9/9/9/9/9/9/9/4K3R w - - 0 1");
    EXPECT_EQ(game->m_history[1] & 0xFFFF, IccsToMove("i0i5"));
    // The record written from it reads back as the same game.
    auto reread = std::make_unique<CChessGame>();
    ASSERT_EQ(SetPosition((std::string(game->m_szStartFen) + " moves i0i5").c_str(), reread.get()), 1);
    EXPECT_EQ(reread->m_key, game->m_key);
}

TEST(EditBoard, ColourSwapAndTurnsTwiceAreIdentities) {
    auto game = std::make_unique<CChessGame>();
    ReadGame(*game);
    GoTo(*game, 6);
    ViewCopy edit;
    edit.Load(*game, false);
    const ViewCopy first = edit;
    for (auto operation :
         {+[](ViewCopy& e) { SwapColours(e); }, +[](ViewCopy& e) { MoveEditPieces(e, MirrorSquare); },
          +[](ViewCopy& e) { MoveEditPieces(e, FlipSquare); }, +[](ViewCopy& e) { MoveEditPieces(e, TurnSquare); }}) {
        operation(edit);
        EXPECT_NE(edit.board, first.board);
        operation(edit);
        EXPECT_EQ(edit.board, first.board);
        EXPECT_EQ(edit.pieceSquare, first.pieceSquare);
        EXPECT_EQ(edit.side, first.side);
    }
}

TEST(EditBoard, SwapColoursKeepsKindsAndTurnsTheSideToMove) {
    ViewCopy edit;
    SetInitialEditBoard(edit);
    edit.side = SIDE_RED;
    SwapColours(edit);
    auto game = std::make_unique<CChessGame>();
    ASSERT_TRUE(SetGameFromEditBoard(*game, edit, 0));
    // The start position is its own colour swap; only the side to move changes.
    EXPECT_EQ(game->GetFen(1), "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b - - 0 1");
}

TEST(EditBoard, ClearAndInitialPosition) {
    ViewCopy edit;
    SetInitialEditBoard(edit);
    EXPECT_EQ(edit.side, SIDE_RED);
    EXPECT_NE(edit.pieceSquare[16], 0);
    ClearEditBoard(edit);
    for (int id = 0; id < 48; ++id) EXPECT_EQ(edit.pieceSquare[id], 0);
    auto game = std::make_unique<CChessGame>();
    SetGameFromEditBoard(*game, edit, 0);
    for (int id = 16; id < 48; ++id) EXPECT_EQ(game->m_pieceSquare[id], 0);
    // A game without pieces still lists its (no) moves without harm.
    game->RefreshMoveList();
    EXPECT_EQ(game->m_nLegal, 0);
}

TEST(EditBoard, GoesBackIntoTheGamesOrientation) {
    const char* fen = "2bak4/4a4/4b1n2/p3C3p/2p6/6P2/P3P3P/4B4/4A4/2BAK4 w - - 0 1";
    auto original = std::make_unique<CChessGame>();
    ASSERT_EQ(SetPosition(fen, original.get()), 1);
    // The edit board of orientation f shows: 1 the mirrored game, 2 the mirrored game turned, 3
    // the game turned.
    struct Case {
        int flip;
        int (*shown)(int);
    };
    const Case cases[] = {
        {0, [](int s) { return s; }},
        {1, MirrorSquare},
        {2, [](int s) { return TurnSquare(MirrorSquare(s)); }},
        {3, TurnSquare},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flip);
        ViewCopy edit;
        edit.Load(*original, false);
        MoveEditPieces(edit, c.shown);
        edit.side = SIDE_RED;
        auto game = std::make_unique<CChessGame>();
        ASSERT_TRUE(SetGameFromEditBoard(*game, edit, c.flip));
        EXPECT_EQ(game->GetFen(1), fen);
        EXPECT_EQ(game->m_nPly, 1);
        EXPECT_EQ(game->m_nLastPly, 1);
    }
}

TEST(EditingWindow, WidensOnlyNarrowWindows) {
    struct Case {
        int width, editingWidth;
    };
    for (const Case& c : {Case{590, 720}, Case{591, 591}, Case{400, 530}, Case{1000, 1000}}) {
        const WindowRect stored{100, 10, 100 + c.width, 700};
        const WindowRect editing = EditingRect(stored);
        EXPECT_EQ(editing.Width(), c.editingWidth) << c.width;
        EXPECT_EQ(editing.left, stored.left);
        EXPECT_EQ(editing.bottom, stored.bottom);
    }
}

TEST(Replay, StartsAgainAtTheEndAndStepsToTheLastPly) {
    EXPECT_EQ(ReplayStart(9, 9), (GotoPly{1, 1, 1}));
    EXPECT_FALSE(ReplayStart(4, 9).has_value());
    struct Case {
        int shown, last, next;
        bool ends;
    };
    for (const Case& c : {Case{1, 9, 2, false}, Case{8, 9, 9, false}, Case{9, 9, 9, true}}) {
        const ReplayStep step = ReplayTick(c.shown, c.last);
        EXPECT_EQ(step.ends, c.ends) << c.shown;
        if (!step.ends) {
            EXPECT_EQ(step.request, (GotoPly{c.next, 1, 1}));
        }
    }
}

TEST(CommandStates, TakeBackReplayAndSideToMove) {
    EXPECT_FALSE(TakeBackEnabled(1));
    EXPECT_TRUE(TakeBackEnabled(2));
    EXPECT_FALSE(AutoReplayEnabled(1, false));
    EXPECT_FALSE(AutoReplayEnabled(5, true));
    EXPECT_TRUE(AutoReplayEnabled(2, false));
    EXPECT_TRUE(SideCommandsEnabled(true, 9));
    EXPECT_TRUE(SideCommandsEnabled(false, 1));
    EXPECT_FALSE(SideCommandsEnabled(false, 2));
}

}  // namespace board_edit_cases
}  // namespace

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace board_edit_cases {

TEST(CommandLooks, EnabledCheckedAndRenamedByTheState) {
    using board_edit::CommandState;
    const CommandState idle{false, false, false, 0, 5, 9, SIDE_RED};
    const CommandState editing{true, false, false, 0, 1, 1, SIDE_BLACK};
    const CommandState thinking{false, false, true, 3, 5, 9, SIDE_RED};
    const CommandState firstPly{false, true, false, 1, 1, 9, SIDE_RED};
    struct Case {
        unsigned id;
        CommandState state;
        bool enabled;
        std::optional<bool> checked;
    };
    const Case cases[] = {
        {ID_EDIT_BOARD, idle, true, false},
        {ID_EDIT_BOARD, editing, true, true},
        {ID_EDIT_BOARD, thinking, false, false},
        {ID_VIEW_CANCEL_EDIT, idle, false, {}},
        {ID_EDIT_CLEAR_BOARD, editing, true, {}},
        {ID_EDIT_SWAP_COLOURS, idle, false, {}},
        {ID_EDIT_BLACK_FIRST, idle, false, false},
        {ID_EDIT_BLACK_FIRST, editing, true, true},
        {ID_EDIT_RED_FIRST, editing, true, false},
        {ID_EDIT_FLIP_HORIZONTAL, firstPly, true, true},
        {ID_EDIT_FLIP_HORIZONTAL, thinking, false, false},
        {ID_EDIT_FLIP_VERTICAL, idle, true, false},
        {ID_VIEW_ROTATE, thinking, true, true},
        {ID_GAME_AUTOPLAY, idle, true, false},
        {ID_GAME_AUTOPLAY, thinking, false, false},
        {ID_GAME_AUTOPLAY, firstPly, true, true},
        {ID_GAME_TAKEBACK, idle, true, {}},
        {ID_GAME_TAKEBACK, firstPly, false, {}},
    };
    for (const Case& c : cases) {
        const auto look = board_edit::LookOf(c.id, c.state);
        ASSERT_TRUE(look.has_value()) << c.id;
        EXPECT_EQ(look->enabled, c.enabled) << c.id;
        EXPECT_EQ(look->checked, c.checked) << c.id;
    }
    EXPECT_EQ(board_edit::LookOf(ID_EDIT_BOARD, editing)->text, Gbk("结束编辑(&E)"));
    EXPECT_EQ(board_edit::LookOf(ID_EDIT_BOARD, idle)->text, Gbk("编辑棋局(&E)"));
    EXPECT_FALSE(board_edit::LookOf(ID_FILE_NEW, idle).has_value());
    CommandState engineToMove = idle;
    engineToMove.moveNowAllowed = true;
    EXPECT_TRUE(board_edit::LookOf(ID_ENGINE_MOVE_NOW, engineToMove)->enabled);
    EXPECT_FALSE(board_edit::LookOf(ID_ENGINE_MOVE_NOW, idle)->enabled);
    // Analysing one piece: a piece selected, no league, no engine thinking, the thread idle.
    CommandState selected = idle;
    selected.pieceSelected = true;
    EXPECT_TRUE(board_edit::LookOf(ID_ENGINE_ANALYSE_PIECE, selected)->enabled);
    EXPECT_FALSE(board_edit::LookOf(ID_ENGINE_ANALYSE_PIECE, idle)->enabled);
    for (auto change : {+[](CommandState& s) { s.leagueRunning = true; }, +[](CommandState& s) { s.idle = false; },
                        +[](CommandState& s) { s.engineThinking = true; }}) {
        CommandState refused = selected;
        change(refused);
        EXPECT_FALSE(board_edit::LookOf(ID_ENGINE_ANALYSE_PIECE, refused)->enabled);
    }
}

// Analysing one piece marks exactly the moves that start on its square; marks of another piece
// analysed before are taken away.
TEST(AnalysePiece, MarksOnlyThePiecesMoves) {
    CChessGame game;
    ASSERT_EQ(SetPosition(START_FEN, &game), 1);
    game.RefreshMoveList();
    const int knight = IccsToMove("b0c2") >> 8;  // red's knight on b0: two moves
    const int cannon = IccsToMove("h2e2") >> 8;  // red's cannon on h2: twelve moves
    for (const auto& [square, count] : {std::pair{cannon, 12}, std::pair{knight, 2}}) {
        EXPECT_EQ(board_edit::MarkPieceMoves(game, square), count);
        EXPECT_EQ(game.m_bOnlyMarked, count);
        for (int i = 0; i < game.m_nMoves; ++i) {
            const bool fromSquare = (game.m_moves[i] >> 8 & 0xFF) == static_cast<unsigned>(square);
            EXPECT_EQ((game.m_moves[i] & MF_MARKED) != 0, fromSquare)
                << MoveToIccs(static_cast<MOVE>(game.m_moves[i] & 0xFFFF));
        }
    }
    EXPECT_EQ(board_edit::MarkPieceMoves(game, 0x33), 0) << "an empty square has no moves";
    EXPECT_EQ(game.m_bOnlyMarked, 0);
}

}  // namespace board_edit_cases
}  // namespace
