#pragma once
// What the link's poll needs of the program around it: the main game as one consistent copy
// (never read while the control thread changes it), the controller's words, and the two ways the
// poll acts on it: the pending move it hands over and the commands it posts to the main frame.
#include <cstdint>
#include <vector>

#include "core/chess_game.h"
#include "core/chess_position.h"
#include "link/link_state.h"

struct MainGameView {
    ChessPosition position;              // board and side to move
    int ply = 1;                         // moves played + 1
    int lastPly = 1;                     // recorded moves + 1
    std::vector<std::uint32_t> history;  // entry i as the game's history holds it

    const int* Board() const { return position.m_board; }
    int Side() const { return position.m_nSide; }
    LinkBoard BoardCopy() const;
    // Entry i of the history; 0 outside it.
    std::uint32_t Entry(int i) const;
    // The game's last move (entry ply - 1), its low 16 bits.
    int LastMove() const { return static_cast<int>(Entry(ply - 1) & 0xFFFF); }
};

// Copies what the poll reads of a game; the caller holds whatever keeps the game still.
MainGameView ViewOfGame(const CChessGame& game);

struct ControllerView {
    int ctrlState = 0;      // 2 keeps the engine's move from being entered
    int engineShift = 0;    // an engine switch is requested
    int ponder = 0;         // background thinking is on
    int ponderMove = 0;     // the move the engine ponders on
    int ponderStarted = 0;  // the ponder search has been sent
};

class LinkHost {
public:
    virtual ~LinkHost() = default;
    virtual MainGameView Game() = 0;
    virtual ControllerView Controller() = 0;
    // The move for the control thread to play (flag 1: from the linked board); move 0 asks it to
    // take the main game back to the synchronised ply.
    virtual void SetPendingMove(int move, int flag) = 0;
    // A command posted to the main frame (stop the link, new linked game); never waits.
    virtual void PostFrameCommand(unsigned command) = 0;
};
