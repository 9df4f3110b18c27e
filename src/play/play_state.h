#pragma once
// The words the move handler shares with the other threads (the interface, the screen link's
// poll, the online session, the LAN thread) and the controller's settings it reads. Words
// written by another thread without a lock are atomics.
#include <atomic>
#include <cstdint>

namespace play {

struct PlayFlags {
    // Control thread and game.
    std::atomic<int> quit{0};
    std::atomic<int> ctrlState{0};      // 1 quitting, 22 an engine being stopped
    std::atomic<int> gameResult{0};
    std::atomic<int> drawResign{0};     // side bits of pending draw offers and resignations
    std::atomic<int> userNavigate{0};
    std::atomic<int> countdownShown{0};
    std::atomic<int> leagueRunning{0};
    std::atomic<int> gameFromFile{0};
    std::atomic<int> manualPlay{0};
    std::atomic<int> drawArrow{0};
    std::atomic<int> boardFlip{0};      // 2 or 3: the view shows the board turned
    std::atomic<int> ponderBestmoveSide{0};
    std::atomic<int> lastFileValid{0};

    // Screen link.
    std::atomic<int> linkActive{0};
    std::atomic<int> linkObserve{0};
    std::atomic<int> linkSide{2};       // 1 red, 0 black, 2 none
    std::atomic<int> linkPly{1};
    std::atomic<int> linkAutoSend{0};
    std::atomic<int> keepAutoSend{0};
    std::atomic<int> linkMoveHandedOver{0};
    std::atomic<int> linkMoveTime{0};
    std::atomic<std::uint32_t> linkOwnMoveTick{0};

    // Online platform.
    std::atomic<int> onlineSocketOpen{0};
    std::atomic<int> ytAutoJoin{0};
    std::atomic<int> onlineGame{0};
    std::atomic<int> ytSeated{0};
    std::atomic<int> onlineObserve{0};
    std::atomic<int> ytSeat{2};         // 0 red, 1 black, 2 none
    std::atomic<int> ytRecordView{0};
    std::atomic<int> ytSessionEnded{0};
    std::atomic<int> ytAutoJudge{0};
    std::atomic<int> ytStepMinutes{0};
    std::atomic<int> ytByoSeconds{0};
    std::atomic<int> ytRecordLen{0};
    std::atomic<int> ytMoveWord{0};

    // LAN play.
    std::atomic<int> lanSide{-1};       // side index this program plays
    std::atomic<int> lanConnected{0};

    // The online session judges its games: while it is engaged no local verdict ends one.
    bool OnlineEngaged() const {
        return onlineSocketOpen && (ytAutoJoin || onlineGame || ytSeated);
    }
};

// The controller's state and settings the move handler reads and writes.
struct ControllerState {
    std::atomic<int> engineSides{0};   // side bits played by engines
    std::atomic<int> cmdSide{0};       // side whose engine gets the next command
    std::atomic<int> gameStopped{0};
    std::atomic<int> forceDraw{0};     // the league's force-draw request
    std::atomic<int> analyzing{0};
    bool autoRule = true;
    bool askForBanMove = true;
    bool autoSave = true;
    int naturalLimitPlies = 120;
    // League draw rule: a draw once the last DrawRound + 1 moves all scored within DrawScore.
    bool autoDraw = false;
    int drawRound = 0;
    int drawScore = 0;
    int lastSleep = 0;                 // see RelayMoveTime
};

}  // namespace play
