#pragma once
// The words the move handler shares with the other threads (the interface, the screen link's
// poll, the online session, the LAN thread) and the controller's words and settings it reads.
// Words the control thread, the engine side and the books use as well are the program's shared
// words (base/shared_words.h), which the handler reads and writes directly; the ones here are
// known to the play side alone. Words written by another thread without a lock are atomics.
#include <atomic>
#include <cstdint>

#include "base/shared_words.h"
#include "play/game_players.h"
#include "play/published_game.h"

namespace play {

struct PlayFlags {
    // Game and interface.
    std::atomic<int> countdownShown{0};
    std::atomic<int> gameFromFile{0};
    std::atomic<int> boardFlip{0};  // 2 or 3: the view shows the board turned
    std::atomic<int> lastFileValid{0};
    // The main game's ply, and the game itself, as the thread that plays into it left it last
    // (after each move, new game and request phase), for the threads that watch the game.
    std::atomic<int> playedPly{1};
    PublishedGame publishedGame;
    // Who has played the game so far, for its saved record.
    GamePlayers players;
    void Publish(const CChessGame& game) {
        playedPly = game.m_nPly;
        publishedGame.Publish(game);
    }

    // Screen link.
    std::atomic<int> keepAutoSend{0};
    std::atomic<int> linkMoveTime{0};
    std::atomic<std::uint32_t> linkOwnMoveTick{0};

    // Online platform.
    std::atomic<int> onlineSocketOpen{0};
    std::atomic<int> ytAutoJoin{0};
    std::atomic<int> ytSeated{0};
    std::atomic<int> ytRecordView{0};
    std::atomic<int> ytSessionEnded{0};
    std::atomic<int> ytAutoJudge{0};
    std::atomic<int> ytStepMinutes{0};
    std::atomic<int> ytByoSeconds{0};
    std::atomic<int> ytRecordLen{0};
    std::atomic<int> ytMoveWord{0};

    // LAN play.
    std::atomic<int> lanSide{-1};  // side index this program plays
    std::atomic<int> lanConnected{0};
    // No LAN game runs (before the agreement, after its end): nothing of the game goes out.
    std::atomic<int> lanIdle{0};

    // The online session judges its games: while it is engaged no local verdict ends one.
    bool OnlineEngaged() const { return onlineSocketOpen && (ytAutoJoin || g_bOnlineGame || ytSeated); }
};

// The controller's words the move handler reads and writes, and its play settings. The words
// are the controller's own members (the engine side hands them in), so a change by either side
// is the other's next read.
struct ControllerState {
    std::atomic<int>& engineSides;  // side bits played by engines
    std::atomic<int>& cmdSide;      // side whose engine gets the next command
    std::atomic<int>& gameStopped;
    std::atomic<int>& forceDraw;  // the league's force-draw request
    std::atomic<int>& analyzing;
    bool autoRule = true;
    bool askForBanMove = true;
    // Switched by the user's menu while the control thread plays.
    std::atomic<bool> autoSave{true};
    int naturalLimitPlies = 120;
    // League draw rule: a draw once the last DrawRound + 1 moves all scored within DrawScore.
    bool autoDraw = false;
    int drawRound = 0;
    int drawScore = 0;
    int lastSleep = 0;  // see RelayMoveTime
};

}  // namespace play
