#pragma once
// The move handler: the one routine through which every accepted move of the running game is
// played, whoever made it (the user's clicks, an engine, a linked board, the online opponent,
// the LAN peer). It makes the move, tells the panes in a fixed order, judges the game or only
// switches the clock, relays the move, keeps move times and comments, arms the engine's search
// limit and saves the game; at a verdict it ends the game. Runs on the control thread only.
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "core/chess_types.h"
#include "core/game_snapshot.h"
#include "platform/messages.h"
#include "play/game_record.h"
#include "play/move_relay.h"

class CChessGame;

namespace platform {
class BlockingSocket;
}

namespace play {

class PlayClock;
struct PlayFlags;
struct ControllerState;

// The windows the handler tells about every move, by synchronous sends.
struct PlayWindows {
    platform::MessageTarget* frame = nullptr;
    platform::MessageTarget* curve = nullptr;      // score curve pane
    platform::MessageTarget* gameDb = nullptr;     // game database pane
    platform::MessageTarget* bookMoves = nullptr;  // book moves pane
    platform::MessageTarget* auxBook = nullptr;    // auxiliary book pane
    platform::MessageTarget* cloud = nullptr;      // cloud book pane
    platform::MessageTarget* view = nullptr;       // board view
    platform::MessageTarget* history = nullptr;    // move history pane
    platform::MessageTarget* verdict = nullptr;    // where the end of every game is announced
};

// The engine side of the controller, as far as the handler needs it.
class PlayEngines {
public:
    virtual ~PlayEngines() = default;
    virtual bool IsEngineLoaded(int sideIndex) = 0;
    // Adds the move to the engine position command for the engine of cmdSide.
    virtual void AppendPositionMove(MOVE move, int cmdSide) = 0;
    virtual void ClearPendingMove() = 0;
    // A timer of `interval` ms (after the clock's own rules) that stops the engine's search.
    virtual void StartSearchTimer(int interval) = 0;
    virtual void StopSearchTimer() = 0;
    virtual bool LogOn() = 0;
    virtual void WriteLog(const std::string& text, const char* colour) = 0;
    // Display name of the engine in the side's slot.
    virtual std::string PlayerName(int sideIndex) = 0;
};

// Subsystems that hear about every move and are filled in by their own parts of the program:
// books, sounds, the board view's request ply, the online platform, the screen link, settings,
// and the user's notices. Every call does nothing here, so play goes on unchanged without them.
class PlayNeighbours {
public:
    virtual ~PlayNeighbours() = default;
    // Book lists of the new position (under the book-list lock, taken by the books).
    virtual void RebuildBookLists(CChessGame&) {}
    // A copy of the game for the panes, its book lists included (the books take their lock:
    // the window thread's book selector rebuilds the lists of the live game).
    virtual GameSnapshot SnapshotForPanes(const CChessGame& game) { return std::make_shared<const CChessGame>(game); }
    // The cloud pane is about to be told of the position: an engine's turn there waits for the
    // pane's question and its answer, though the pane may not have read the message yet.
    virtual void CloudQueryOnItsWay(std::uint64_t /*position*/) {}
    // No pane will ask about that position after all.
    virtual void CloudQueryDropped() {}
    virtual void PlayMoveSounds(const CChessGame&, int /*moverIndex*/) {}
    // The board view's go-to-ply request target, without raising the request.
    virtual void SetViewRequestPly(int /*ply*/) {}
    // Repaints the middle of the board where the online game's notices are drawn.
    virtual void InvalidateBoardCentre() {}
    // Sends a line to the online platform when its socket becomes writable within 5 s.
    virtual bool SendPlatformLine(const std::string&) { return false; }
    // The session's text after a move text, also used in its judge lines.
    virtual std::string PlatformMoveSuffix() { return {}; }
    // (Re)starts the thread that repeats the last platform move.
    virtual void RestartAutoSend(int /*move*/) {}
    // The linked board's grid and a click pair on it (screen coordinates of the board window).
    virtual LinkGrid LinkBoardGrid() { return {}; }
    virtual bool LinkTargetTakesClicks() { return false; }
    virtual void PostLinkClicks(Point /*from*/, Point /*to*/) {}
    virtual void CopyBoardToLink(const CChessGame&, bool /*bothBoards*/) {}
    // The last auto-saved file, for the next start ("Engines" "LastChessFile").
    virtual void RememberLastFile(const std::string& /*path*/) {}
    // A failure the user should know about that must not stop play (LAN send, auto-save).
    virtual void ReportFailure(const std::string& /*text*/) {}
    // Sleeps the control thread (minimum move times).
    virtual void Sleep(int milliseconds);
};

struct MoveHandlerParts {
    CChessGame& game;
    PlayFlags& flags;
    ControllerState& controller;
    PlayClock& clock;
    PlayEngines& engines;
    PlayNeighbours& neighbours;
    platform::MessageBus& bus;
    PlayWindows windows;
    std::recursive_mutex& requestLock;  // the control thread's request lock (g_bUserNavigate)
    GameAutoSaver& saver;
    platform::BlockingSocket* lanSocket = nullptr;  // the LAN peer's connection
    std::function<std::time_t()> now = [] { return std::time(nullptr); };
    // The LAN session hears of a result our rules found, once the peer was told (status).
    std::function<void(int result)> lanGameOver{};
    // The game is over: a search still running (an engine that pondered on the move that ended
    // it) stops now, before the end is told; the verdict's box may wait for the user a long time.
    std::function<void()> stopSearch{};
};

class MoveHandler {
public:
    explicit MoveHandler(MoveHandlerParts parts) : m_p(std::move(parts)) {}

    // Plays move (low 16 bits; 0xFFFF: the engine gave none) with the engine's score from red's
    // side, as the engine wait gives it; relayedIn: the move came from the other party of a link, online or LAN game.
    // Returns the game result (0 while the game goes on, and for a refused move).
    int PlayMove(unsigned move, int score, bool relayedIn);

    // Ends the running game with a verdict found elsewhere (the LAN peer resigned, a draw was
    // agreed, a claim was upheld, the peer left): the engine sides, the search and the clocks
    // stop, and the text and result go into the game and its saved record as any verdict's do.
    // RESULT_NONE keeps the result open. Returns the result.
    int EndGameWith(int result, const std::string& text);

    // The verdict text of the last move (GBK).
    const std::string& Text() const { return m_text; }

private:
    bool Refused(MOVE move, bool relayedIn);
    bool AdjudicatingMode() const;
    bool GivesUp(unsigned move, int moverIndex);
    void NoteEnginePlayer(int moverIndex, bool relayedIn);
    void NameEnginesWithoutMoves();
    void ChooseCommandSide();
    void LanAndOnlineBookkeeping(MOVE move, int moverIndex);
    // Tells the panes of the move by posts with a copy of the game: the window thread may be busy
    // (a database query, a dialog), and the move's engine must not wait for it.
    void PostPanes();
    // The history pane: the move list with the last move's comment.
    void PostHistory();
    int JudgeOrSwitchClock(int moverIndex, int captured, bool adjudicating, int& elapsed);
    void RelayToPlatform(MOVE move, int moverIndex, bool relayedIn);
    void InputOnLinkedBoard(MOVE move, bool relayedIn);
    void ClaimAgainstOpponent(MOVE move, bool relayedIn);
    // A user's move from the end of a finished game: the game goes on from there.
    bool PlaysOnFinishedGame(bool relayedIn) const;
    void GoOnAfterTheEnd(int moverIndex);
    void WriteComment(int score, int elapsed);
    int CommonTail(int moverIndex, int elapsed);
    void ApplyLeagueDrawRules();
    int EndGame();
    void AutoSave(int result, const ClockValues& clock);
    void ArmSearchTimer(int moverIndex);
    void SendLan(const std::string& line);
    // Both clocks ran out in a game that no time loss ends: the user is told once a game.
    void TellClocksOut();

    MoveHandlerParts m_p;
    std::string m_text;
    bool m_clocksOutTold = false;
};

}  // namespace play
