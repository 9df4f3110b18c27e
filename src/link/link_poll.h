#pragma once
// One tick of the screen link: it reads the other program's board, compares it with what the
// link last knew of it and with the main game, and takes at most one action: report the lost
// window, announce a new game, synchronise, hand the opponent's move to the controller, ask the
// controller back to the synchronised ply, or put the engine's move into the other window.
// The link timer calls it on its own thread.
#include <cstdint>
#include <memory>
#include <optional>

#include "link/fixed_layout_tick.h"
#include "link/link_board_reader.h"
#include "link/link_host.h"
#include "link/move_input.h"
#include "link/platform_dialogs.h"
#include "platform/window_system.h"

// Squares that differ between two boards, by link piece kind, in increasing square order.
struct BoardDifference {
    int count = 0;
    int first = 0;  // 0 when not found
    int second = 0;
};
BoardDifference CompareLinkBoards(const LinkBoard& a, const LinkBoard& b);

class LinkPoll {
public:
    struct Parts {
        platform::WindowSystem& windows;
        LinkHost& host;
        LinkBoardReader read;
        RemoteClick remoteClick;
        int ownProcessId = 0;  // this program's windows are never the other program's
        // The fixed-layout client's piece templates; none: that client's moves are never named.
        std::shared_ptr<const FixedLayoutTemplates> fixedLayout = nullptr;
    };

    explicit LinkPoll(Parts parts);

    void Tick();

private:
    struct EngineMove {
        int from = 0;
        int to = 0;
    };

    void Steps();
    // The steps after the board has been read: new game, requests, derivation, entry.
    void Follow(LinkBoard now, int side);
    void FixedLayoutSteps();
    bool NewGameAnnounced(const MainGameView& game, const LinkBoard& now, int side);
    // Move derivation: an engine move for the entry step when the tick goes on to it.
    std::optional<EngineMove> DerivePlaying(const MainGameView& game, LinkBoard& now);
    void DeriveObserving(const MainGameView& game, LinkBoard& now);
    bool KingCaptureHandedOver(const MainGameView& game);
    void OpponentMove(const MainGameView& game, const LinkBoard& now, int from, int to);
    void CheckAndHandOver(const MainGameView& game, const LinkBoard& now, int move);
    bool MoveShownComplete(const LinkBoard& now, int to);
    void ReturnRequest();
    static void Synchronise(const MainGameView& game);
    // The dark mark of the platform that draws one over the last destination: its square read
    // as the main game's piece. False when the window could not be captured (the tick ends).
    bool CorrectDarkMark(const MainGameView& game, LinkBoard& now, const BoardDifference& first,
                         const BoardDifference& second);
    void EnterEngineMove(const MainGameView& game, EngineMove move);
    bool StillShowsPositionBefore(const MainGameView& game, const LinkBoard& now, EngineMove move) const;

    bool RequestRefused();
    // Whether this tick saw the other board (in sight, read, a king in each palace): the user is
    // told when it has been out of sight for a while, and when it is back.
    void NoteSight(bool seen);

    Parts m_parts;
    // The user has been told that the linked window is gone; the ticks that follow until the
    // stop is served tell no more.
    bool m_lossTold = false;
    std::optional<std::uint32_t> m_unseenSince;  // tick count of the first reading without the board
    bool m_outOfSightTold = false;
    MoveInput m_input;
    PlatformDialogs m_dialogs;
    FixedLayoutTick m_fixedLayout;
};
