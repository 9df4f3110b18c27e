#pragma once
// A LAN game between two copies of the program: one listens on the LAN port (the server), the
// other connects to it (the client). One thread per session owns the connection: it fixes the
// sides and names, runs the invitation and the agreement, hands the peer's moves to the control
// thread and shows results and chat. The local engine's moves and the game's end by the rules
// are sent by the move handler on the same connection (Connection()).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "core/chess_types.h"
#include "online/lan_message.h"
#include "platform/blocking_socket.h"
#include "platform/messages.h"
#include "platform/timings.h"

namespace online {

// [LanSet] as the settings dialog leaves it.
struct LanSettings {
    int server = 0;                   // bServer
    int side = 0;                     // bRed: 1 red, 0 black
    std::uint32_t serverAddress = 0;  // ServerIP, host byte order
    std::uint16_t port = kLanPort;    // tests listen on a port of their own
};
LanSettings ReadLanSettings();

// What the session reaches of the program around it. Empty hooks do nothing.
struct LanContext {
    platform::MessageTarget* frame = nullptr;  // ID_YT_STATUS shows the status text
    platform::MessageTarget* pane = nullptr;   // the LAN pane: UM_INFOTEXT with the chat
    // Shows a status of the session (waiting, a game starts, the connection ends), which the
    // window's title carries; empty: the session's status text is rewritten and ID_YT_STATUS sent
    // to frame.
    std::function<void(std::string_view text)> showStatus;
    // Shows a note on the game (its result, a peer's claim that did not stand) in the status bar;
    // the verdict display puts the game's end in the title already. Empty: UM_STATUSNOTE is
    // posted to frame.
    std::function<void(std::string_view text)> showNotice;
    std::function<std::string(int side)> engineName;  // the display name of the engine playing side (1 red, 0 black)
    std::function<void()> newGame;                    // a new game, shown on the board
    std::function<void()> turnBoard;                  // the board turned by 180 degrees
    std::function<void()> stopClock;                  // the running clock stopped
    std::function<void()> startClockOfSideToMove;
    std::function<int()> playedPly;  // the main game's ply (1 before the first move)
    // Hands the peer's move to the control thread; its line reached this machine sinceArrival ago.
    std::function<void(MOVE move, std::chrono::milliseconds sinceArrival)> playPeerMove;
    std::function<void(int sideCode)> engineTakesSide;  // pondering on, the engine plays side 32 or 16
    // The LAN ended the game (the peer resigned or left, a draw was agreed): the game stops and
    // takes the result (RESULT_NONE: left open) and the verdict text (GBK).
    std::function<void(int result, const std::string& text)> endGame;
    // The peer announced a result: it is checked against our own rules, and settle hears whether
    // they find it (it may run on another thread). Either way the game ends with it: the peer's
    // game is over and it plays no more; unseenText (GBK) is the verdict when our rules do not
    // find the result. None: the announcement is taken as it comes.
    std::function<void(int result, const std::string& unseenText, std::function<void(bool found)> settle)> checkClaim;
    // The move handler's copies of the connection word, of the local side and of the idle word;
    // none: the session's own.
    std::atomic<int>* connected = nullptr;
    std::atomic<int>* side = nullptr;
    std::atomic<int>* idle = nullptr;
};

using LanTimings = platform::LanTimings;
inline LanTimings& lanTimings() { return platform::programTimings().lan; }

class LanSession {
public:
    explicit LanSession(LanContext context);
    ~LanSession();
    LanSession(const LanSession&) = delete;
    LanSession& operator=(const LanSession&) = delete;

    // Starts a session with the settings: a session still running is ended first, the flags are
    // reset, a new game is set up and the server listens or the client connects on a thread of
    // its own. False when the server could not listen (the port is taken); nothing is shown then.
    bool Start(const LanSettings& settings);
    // Closes the sockets and waits for the thread, dispatching the calling thread's messages
    // meanwhile (the thread may be sending one to it).
    void Stop();
    bool Running() const { return m_running; }

    // The LAN command combo: agree, resign, offer a draw or quit, found in its text; sent only
    // while a peer is connected. True when a line went out. Our resignation during a game ends
    // the game here at once: the peer's answer is only acknowledged.
    bool Command(std::string_view comboText);
    // A chat line from the pane ("21 ..."); false when no peer is connected or the send failed.
    bool SendChat(std::string_view text);
    // The program shuts down: the peer hears "quit 0" while it is connected. The line is out
    // when this returns, whichever thread said it.
    void SayGoodbye();

    platform::HttpBlockingSocket& Connection() { return m_connection; }
    std::uint16_t ListeningPort() const { return m_listener.GetSockName().port; }
    // Our rules ended the game and the peer was told: the result is shown.
    void GameEndedHere(int result);
    // The control thread's answer to the peer's announced result: the game is over here as well
    // and the result is shown; found by our rules, the peer hears our agreement, otherwise the
    // note says our rules did not find it.
    void SettleClaim(int result, bool found);
    // The note and verdict of a result the peer announced that our rules do not find (GBK).
    static std::string UnseenClaimText(int result);

    bool Connected() const { return Word(m_context.connected, m_connected) != 0; }
    bool Idle() const { return Word(m_context.idle, m_idle) != 0; }
    int Side() const { return Word(m_context.side, m_side); }
    std::string PeerName() const;

private:
    static int Word(const std::atomic<int>* external, const std::atomic<int>& own) {
        return external ? external->load() : own.load();
    }
    void SetConnected(int value);
    void SetSide(int value);
    void SetIdle(int value);
    // The game ends by the LAN: idle, and the game itself stopped with the result and verdict.
    void EndGame(int result, const std::string& verdict);
    // The side (1 red, 0 black) resigned: the game ends with its loss.
    void EndByResignation(int loser);
    // The connection is over: a game that ran ends with the words that closed it.
    void EndSessionGame(const char* status);
    // The session could not begin (no port to listen on, no server to reach).
    void TellFailure(const std::string& text);

    void Run(bool server, std::uint32_t address, std::uint16_t port);
    void Begin(bool server);
    bool ClientHandshake(std::uint32_t address, std::uint16_t port);
    std::string ReadLine();
    // How long ago the line ReadLine gave last reached this machine.
    std::chrono::milliseconds SinceLineArrival() const;
    // The reading loop; returns the status the session ended with (quit lines), or null.
    const char* ReadingLoop();
    bool Send(const std::string& line, int timeoutSeconds = 0);
    void OnLanLine(std::string_view text);
    void OnGameOver(const LanLine& line);
    void OnSide(const LanLine& line);
    void OnName(const LanLine& line);
    void OnInvite(const LanLine& line);
    void OnAgree(const LanLine& line);
    void SendAgreement();  // "11 0 agree", on record as ours
    void OnMove(const LanLine& line);
    void OnResign(const LanLine& line);
    void OnDraw(const LanLine& line);
    void OnChat(const LanLine& line);
    void StartGame();
    void SetNames();
    std::string OwnName() const;
    void ShowStatus(std::string_view text);
    void ShowNotice(std::string_view text);
    void SayGoodbyeOnce();
    void ShowResult(int result);  // 1 red won, 2 draw, 3 red lost

    LanContext m_context;
    platform::BlockingSocket m_listener;
    platform::HttpBlockingSocket m_connection;
    std::mutex m_sendLock;  // the session's own lines go out whole, one at a time
    std::atomic<int> m_connected{0};
    std::atomic<int> m_side{0};
    std::atomic<int> m_idle{1};
    // Answers count only where they answer our own offers: "11 1" our agreement to start, "13 1"
    // our draw offer. Cleared when a game starts. (Our resignation ends the game at once.)
    std::atomic<bool> m_agreementSent{false};
    std::atomic<bool> m_drawOffered{false};
    std::atomic<bool> m_stopping{false};  // Stop() closes the sockets: no peer left us
    // "quit 0" goes out once, whoever sees the end first (the reading loop or the shutdown).
    // Held while it is said: whoever finds it said may close the connection at once.
    std::mutex m_goodbyeLock;
    bool m_goodbyeSent = false;
    mutable std::mutex m_nameLock;
    std::string m_peerName;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
};

}  // namespace online
