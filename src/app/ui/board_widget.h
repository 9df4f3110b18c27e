#pragma once
// The board in the frame's centre: the grid and the pieces of the main game, drawn plainly. It
// paints from its own copy of the board, taken on the GUI thread when a message says the game
// changed (the control thread waits in its send meanwhile), never from the live game.
#include <QWidget>

#include <array>

#include "core/chess_types.h"
#include "platform/messages.h"

class CChessGame;

class BoardWidget : public QWidget, public platform::MessageTarget {
public:
    explicit BoardWidget(QWidget* parent = nullptr);
    // The game it shows (the document's main game).
    void SetGame(CChessGame* game);
    ~BoardWidget() override;

    // Copies the game's board and repaints.
    void Refresh();
    // The expected line's two moves, drawn as arrows; 0 for none.
    void SetArrowMoves(MOVE first, MOVE second);
    // The board's rectangle in the widget (the overlays are centred on it).
    QRect BoardRect() const;

    platform::LResult OnMessage(platform::Message& message) override;
    QSize sizeHint() const override { return {470, 520}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Geometry {
        double left, top, cell;
    };
    Geometry Layout() const;
    QPointF SquareCentre(const Geometry& g, int square) const;

    CChessGame* m_game = nullptr;
    std::array<int, 256> m_board{};
    MOVE m_arrows[2] = {};
};
