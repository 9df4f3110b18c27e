#include "view/edit_board_click.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/chess_game.h"
#include "core/fen.h"
#include "view/view_shared_state.h"

namespace {

constexpr int kBlackKing = 16, kBlackRook = 17, kRedKing = 32, kRedRook = 33;

class EditBoardClickTest : public ::testing::Test {
protected:
    void SetUp() override {
        geometry.SetPieceSize(42, 42);
        geometry.Layout(600, true, true);
        auto game = std::make_unique<CChessGame>();
        ASSERT_EQ(SetPosition("4k4/9/9/9/9/9/9/9/9/4K4 w - - 0 1", game.get()), 1);
        edit.Load(*game, false);
    }
    std::string Click(ViewPoint at, int flags = MK_LBUTTON) {
        const EditClickOutcome outcome = EditBoardClick(edit, selection, geometry, flags, at);
        return outcome.sound ? outcome.sound : "";
    }
    ViewPoint Square(int square) const { return geometry.SquareCentre(square); }
    ViewPoint Cell(int piece) const {
        const ViewPoint corner = PaletteCellCorner(geometry, PaletteCell(piece));
        return {corner.x + 21, corner.y + 21};
    }
    bool Consistent() const {
        for (int id = 16; id < 48; ++id)
            if (edit.pieceSquare[id] && edit.board[edit.pieceSquare[id]] != id) return false;
        return true;
    }

    ViewGeometry geometry;
    ViewCopy edit;
    EditSelection selection;
};

TEST(EditPalette, EveryPieceHasItsOwnCell) {
    bool taken[8][4] = {};
    for (int id = 16; id < 48; ++id) {
        const ViewPoint cell = PaletteCell(id);
        ASSERT_GE(cell.x, 0) << id;
        EXPECT_FALSE(taken[cell.y][cell.x]) << id;
        taken[cell.y][cell.x] = true;
        EXPECT_EQ(PalettePiece(cell.x, cell.y), id);
    }
    EXPECT_EQ(PaletteCell(kBlackKing), (ViewPoint{0, 0}));
    EXPECT_EQ(PaletteCell(kRedKing), (ViewPoint{0, 7}));
    EXPECT_EQ(PalettePiece(4, 0), 0);
    EXPECT_EQ(PalettePiece(0, -1), 0);
}

TEST_F(EditBoardClickTest, APalettePiecePutOnAnEmptySquareStandsThere) {
    EXPECT_EQ(Click(Cell(kRedRook)), "pick.wav");
    EXPECT_EQ(selection.piece, kRedRook);
    EXPECT_EQ(selection.mark, PaletteCellCorner(geometry, PaletteCell(kRedRook)));
    EXPECT_EQ(Click(Square(0x93)), "move.wav");
    EXPECT_EQ(edit.board[0x93], kRedRook);
    EXPECT_EQ(edit.pieceSquare[kRedRook], 0x93);
    EXPECT_EQ(selection, (EditSelection{0, {}, true}));
    EXPECT_TRUE(Consistent());
    // Its cell is empty now: a click there picks nothing.
    EXPECT_EQ(Click(Cell(kRedRook)), "");
    EXPECT_EQ(selection.piece, 0);
}

TEST_F(EditBoardClickTest, ABoardPieceMovesToAnotherSquareOrBackToThePalette) {
    EXPECT_EQ(Click(Square(0xC7)), "pick.wav");
    EXPECT_EQ(selection.piece, kRedKing);
    EXPECT_EQ(Click(Square(0xB7)), "move.wav");
    EXPECT_EQ(edit.board[0xC7], 0);
    EXPECT_EQ(edit.board[0xB7], kRedKing);
    // Picked up again, then a click anywhere off the board sends it back.
    Click(Square(0xB7));
    EXPECT_EQ(Click({geometry.m_rcBoard.right + 2, 5}), "move.wav");
    EXPECT_EQ(edit.board[0xB7], 0);
    EXPECT_EQ(edit.pieceSquare[kRedKing], 0);
    EXPECT_EQ(selection.piece, 0);
    EXPECT_TRUE(Consistent());
}

TEST_F(EditBoardClickTest, AClickOnAnOccupiedSquareChangesTheSelectionWithoutCapturing) {
    Click(Cell(kBlackRook));
    EXPECT_EQ(Click(Square(0xC7)), "pick.wav");
    EXPECT_EQ(selection.piece, kRedKing);
    EXPECT_EQ(edit.board[0xC7], kRedKing);
    EXPECT_EQ(edit.pieceSquare[kBlackRook], 0);
}

TEST_F(EditBoardClickTest, ARightClickOnABoardPieceReturnsItAndSwallowsTheMenu) {
    EXPECT_EQ(Click(Square(0x37), MK_RBUTTON), "move.wav");
    EXPECT_EQ(edit.board[0x37], 0);
    EXPECT_EQ(edit.pieceSquare[kBlackKing], 0);
    EXPECT_EQ(selection, (EditSelection{0, {}, true}));
    // A right click on an empty square drops a picked piece without placing it.
    Click(Cell(kBlackKing));
    EXPECT_EQ(Click(Square(0x55), MK_RBUTTON), "");
    EXPECT_EQ(edit.board[0x55], 0);
    EXPECT_EQ(selection.piece, 0);
    // The right button with a key held counts as a left click: the piece is placed.
    Click(Cell(kBlackKing));
    EXPECT_EQ(Click(Square(0x55), MK_RBUTTON | MK_SHIFT), "move.wav");
    EXPECT_EQ(edit.board[0x55], kBlackKing);
}

TEST_F(EditBoardClickTest, MissesChangeNothing) {
    const ViewCopy before = edit;
    const ViewPoint between{Square(0x55).x + 22, Square(0x55).y + 22};  // between four intersections
    EXPECT_EQ(Click(between), "");
    const ViewPoint cellCorner = PaletteCellCorner(geometry, PaletteCell(kBlackRook));
    EXPECT_EQ(Click({cellCorner.x + 1, cellCorner.y + 1}), "") << "the cell's corner lies outside its disc";
    EXPECT_EQ(selection.piece, 0);
    EXPECT_TRUE(selection.noContextMenu) << "a click on the palette never opens the menu";
    EXPECT_EQ(Click(Cell(kBlackKing)), "") << "the king stands on the board";
    EXPECT_EQ(Click({geometry.m_rcPalette.left + 5, geometry.m_rcPalette.bottom + 30}), "");
    EXPECT_EQ(edit.board, before.board);
    EXPECT_EQ(edit.pieceSquare, before.pieceSquare);
}

}  // namespace
