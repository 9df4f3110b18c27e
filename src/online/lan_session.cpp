#include "online/lan_session.h"

#include <chrono>
#include <stdexcept>

#include "base/ctrl_states.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "core/notation.h"
#include "online/lan_texts.h"
#include "online/yt_session.h"
#include "platform/format_text.h"
#include "platform/prompter.h"
#include "platform/ticks.h"
#include "platform/window_messages.h"
#include "play/verdict_texts.h"

namespace online {
namespace {

bool AskYes(const std::string& text) {
    return platform::AskUser(text, {}, platform::Buttons::YesNo, platform::Icon::Question) == platform::Answer::Yes;
}

const char* ResultText(int result) {
    switch (result) {
        case RESULT_REDWIN:
            return kLanRedWon;
        case RESULT_DRAW:
            return kLanDrawn;
        case RESULT_BLACKWIN:
            return kLanRedLost;
        default:
            return kLanUnknownResult;
    }
}

}  // namespace

LanSettings ReadLanSettings() {
    const SettingFile settings;
    LanSettings out;
    out.server = settings.ReadSettingInt("LanSet", "bServer", 0);
    out.side = settings.ReadSettingInt("LanSet", "bRed", 0) != 0 ? 1 : 0;
    try {
        out.serverAddress =
            platform::Ipv4Endpoint::Parse(settings.ReadSettingString("LanSet", "ServerIP", "0.0.0.0"), 0).address;
    } catch (const std::invalid_argument&) {
        out.serverAddress = 0;
    }
    return out;
}

LanSession::LanSession(LanContext context) : m_context(std::move(context)) {}

LanSession::~LanSession() { Stop(); }

void LanSession::SetConnected(int value) { (m_context.connected ? *m_context.connected : m_connected) = value; }
void LanSession::SetSide(int value) { (m_context.side ? *m_context.side : m_side) = value; }
void LanSession::SetIdle(int value) { (m_context.idle ? *m_context.idle : m_idle) = value; }

std::string LanSession::PeerName() const {
    std::lock_guard lock(m_nameLock);
    return m_peerName;
}

bool LanSession::Start(const LanSettings& settings) {
    // One session at a time: the old thread ends with its sockets before the new one begins.
    Stop();
    m_stopping = false;
    {
        std::lock_guard lock(m_goodbyeLock);
        m_goodbyeSent = false;
    }
    SetIdle(1);
    SetConnected(0);
    SetSide(settings.side);
    m_agreementSent = false;
    {
        std::lock_guard lock(m_nameLock);
        m_peerName.clear();
    }
    if (m_context.newGame) m_context.newGame();
    if (settings.server) {
        if (settings.side == 0 && m_context.turnBoard) m_context.turnBoard();
        try {
            m_listener.Create();
            m_listener.Bind(platform::Ipv4Endpoint::Any(settings.port));
            m_listener.Listen();
        } catch (const platform::BlockingSocketException&) {
            m_listener.Close();
            // The port is taken (another copy serves on this computer): the user hears why
            // nothing waits for a peer.
            TellFailure(platform::FormatText(kLanCannotListen, static_cast<int>(settings.port)));
            return false;
        }
    }
    m_running = true;
    m_thread = std::thread(&LanSession::Run, this, settings.server != 0, settings.serverAddress, settings.port);
    return true;
}

void LanSession::Stop() {
    m_stopping = true;
    m_listener.Close();
    m_connection.Close();
    if (!m_thread.joinable()) return;
    while (m_running) platform::PumpMessagesWait(1);
    m_thread.join();
}

void LanSession::Run(bool server, std::uint32_t address, std::uint16_t port) {
    const char* ended = nullptr;
    bool noServer = false;
    try {
        Begin(server);
        bool reading = false;
        if (server) {
            reading = m_listener.Accept(m_connection);
            // One peer a session: a later caller is refused at once, not left waiting in the
            // queue of a socket that nobody accepts from any more.
            m_listener.Close();
        } else {
            reading = ClientHandshake(address, port);
        }
        if (reading) ended = ReadingLoop();
    } catch (const platform::BlockingSocketException&) {
        // A peer that drops the connection (a reset, a line cut off by its close, no word for
        // the receive time-out) has left us as surely as one that says so. A client that never
        // got through must not go on saying it waits for a game.
        if (!m_stopping) {
            ended = Connected() ? kLanPeerLeft : nullptr;
            noServer = !Connected() && !server;
        }
    }
    m_connection.Close();
    m_connection.ClearLineBuffer();
    SetConnected(0);
    if (noServer) TellFailure(kLanNoServer);
    if (ended) EndSessionGame(ended);
    m_running = false;
}

// The user who started the session looks at the LAN pane or waits for the peer, not at the
// window's title: a session that could not begin says so in all three.
void LanSession::TellFailure(const std::string& text) {
    ShowStatus(text);
    platform::MainBus().Send(m_context.pane, platform::UM_INFOTEXT, 0, 0, text + "\r\n");
    platform::AskUser(text, {}, platform::Buttons::Ok, platform::Icon::Error);
}

void LanSession::EndSessionGame(const char* status) {
    ShowStatus(status);
    // The program itself is going: its game ends with it.
    if (Idle() || g_bQuit || g_nCtrlState == kStateQuit) return;
    EndGame(RESULT_NONE, std::string(status) + "\r\n");
}

void LanSession::EndGame(int result, const std::string& verdict) {
    SetIdle(1);
    m_drawOffered = false;
    if (m_context.endGame) m_context.endGame(result, verdict);
}

void LanSession::EndByResignation(int loser) {
    const int result = loser == 0 ? RESULT_REDWIN : RESULT_BLACKWIN;
    ShowResult(result);
    EndGame(result, platform::FormatText(play::kResigns, play::kSideNames[loser], play::kSideNames[1 - loser]));
}

void LanSession::Begin(bool server) {
    if (server) {
        const std::string own = OwnName();
        g_ytSession.Texts([&](SessionTexts& texts) { (Side() == 1 ? texts.m_szRedName : texts.m_szBlackName) = own; });
        if (m_context.stopClock) m_context.stopClock();
    }
    ShowStatus(platform::FormatText(kLanWaiting, OwnName().c_str()));
}

bool LanSession::ClientHandshake(std::uint32_t address, std::uint16_t port) {
    m_connection.Create();
    m_connection.Connect({address, port});
    Send(LanSideLine(0, Side()));
    ReadLine();
    SetConnected(1);
    Send(LanNameLine(0, OwnName()));
    const LanLine answer = ParseLanLine(ReadLine());
    {
        std::lock_guard lock(m_nameLock);
        m_peerName = answer.code == LanCode::Name ? answer.text : std::string();
    }
    SetNames();
    Send(LanInviteLine(0));
    ReadLine();
    return true;
}

std::string LanSession::ReadLine() {
    char line[platform::HttpBlockingSocket::kLineSize];
    const int length = m_connection.ReadHeaderLine(line);
    return std::string(line, static_cast<std::size_t>(length));
}

std::chrono::milliseconds LanSession::SinceLineArrival() const {
    const auto since = std::chrono::system_clock::now() - m_connection.LineArrival();
    return std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(since));
}

const char* LanSession::ReadingLoop() {
    for (;;) {
        if (g_bQuit || g_nCtrlState == kStateQuit) {
            SayGoodbyeOnce();
            return nullptr;
        }
        const std::string text = ReadLine();
        const LanLine line = ParseLanLine(text);
        if (line.code == LanCode::Quit) {
            // A peer that leaves may close before our answer arrives; it is told all the same.
            try {
                if (line.number == 0) Send(LanQuitLine(1));
            } catch (const platform::BlockingSocketException&) {
            }
            return line.number == 0 ? kLanPeerLeft : kLanWeLeft;
        }
        OnLanLine(text);
    }
}

bool LanSession::Send(const std::string& line, int timeoutSeconds) {
    std::lock_guard lock(m_sendLock);
    return m_connection.Send(line, timeoutSeconds > 0 ? timeoutSeconds : lanTimings().sendTimeoutS) > 0;
}

bool LanSession::Command(std::string_view comboText) {
    std::string line;
    if (comboText.find(kLanComboAgree) != std::string_view::npos) {
        line = LanAgreeLine(0);
    } else if (comboText.find(kLanComboResign) != std::string_view::npos) {
        line = LanResignLine(0);
    } else if (comboText.find(kLanComboDraw) != std::string_view::npos) {
        line = LanDrawLine(0);
    } else if (comboText.find(kLanComboQuit) != std::string_view::npos) {
        line = LanQuitLine(0);
    }
    if (line.empty() || !Connected()) return false;
    // Only offers made during a game are answered with its end, and only an agreement made while
    // idle with a game's start. The answer may come before Send returns, so the offer is on
    // record first.
    const bool resigning = !Idle() && line == LanResignLine(0);
    if (Idle()) {
        if (line == LanAgreeLine(0)) m_agreementSent = true;
    } else {
        if (line == LanDrawLine(0)) m_drawOffered = true;
    }
    bool sent = false;
    try {
        sent = Send(line);
    } catch (const platform::BlockingSocketException&) {
    }
    // Our game is over once we resign, whether the peer answers or not; its answer finds the
    // session idle and asks nothing more.
    if (resigning) EndByResignation(Side());
    return sent;
}

bool LanSession::SendChat(std::string_view text) {
    if (!Connected()) return false;
    try {
        for (const std::string& line : LanChatLines(text))
            if (!Send(line, lanTimings().chatSendTimeoutS)) return false;
        return true;
    } catch (const platform::BlockingSocketException&) {
        return false;
    }
}

void LanSession::SayGoodbye() {
    // The reading loop may be saying it already, having seen the program quit.
    if (Connected()) SayGoodbyeOnce();
}

void LanSession::SayGoodbyeOnce() {
    // The shutdown closes the connection as soon as it finds the line said: a flag set before the
    // line went out let it close the socket under the reading loop's send, and the peer never
    // heard the goodbye.
    std::lock_guard lock(m_goodbyeLock);
    if (m_goodbyeSent) return;
    m_goodbyeSent = true;
    try {
        Send(LanQuitLine(0));
    } catch (const platform::BlockingSocketException&) {
        // A peer that has gone needs no goodbye.
    }
}

void LanSession::OnLanLine(std::string_view text) {
    const LanLine line = ParseLanLine(text);
    const bool idle = Idle();
    switch (line.code) {
        case LanCode::GameOver:
            if (!idle) OnGameOver(line);
            break;
        case LanCode::Side:
            if (idle) OnSide(line);
            break;
        case LanCode::Name:
            if (idle) OnName(line);
            break;
        case LanCode::Invite:
            if (idle) OnInvite(line);
            break;
        case LanCode::Agree:
            if (idle) OnAgree(line);
            break;
        case LanCode::Move:
            if (!idle) OnMove(line);
            break;
        case LanCode::Resign:
            if (!idle) OnResign(line);
            break;
        case LanCode::Draw:
            if (!idle) OnDraw(line);
            break;
        case LanCode::Chat:
            OnChat(line);
            break;
        default:
            break;
    }
}

void LanSession::OnGameOver(const LanLine& line) {
    // An answer to our announcement comes after our game ended; during a game it is unasked.
    if (line.direction != 0) return;
    const int result = line.number;
    if (!m_context.checkClaim) return SettleClaim(result, true);
    m_context.checkClaim(result, UnseenClaimText(result), [this, result](bool found) { SettleClaim(result, found); });
}

std::string LanSession::UnseenClaimText(int result) { return platform::FormatText(kLanPeerClaims, ResultText(result)); }

void LanSession::SettleClaim(int result, bool found) {
    // The game is over here too, found or not: the peer that announced its end neither moves nor
    // answers in it again.
    SetIdle(1);
    m_drawOffered = false;
    // The game ends with the peer's result either way, and the title says so; the note adds that
    // our rules did not find it.
    ShowResult(result);
    if (!found) return ShowNotice(UnseenClaimText(result));
    // Our own verdict may have ended the game first; the peer hears our agreement all the same.
    if (!Connected()) return;
    try {
        Send(LanGameOverAnswer(result));
    } catch (const platform::BlockingSocketException&) {
    }
}

void LanSession::GameEndedHere(int result) {
    m_drawOffered = false;
    ShowResult(result);
}

void LanSession::OnSide(const LanLine& line) {
    // The client chose; the server plays the other side whatever its own setting was.
    SetSide(1 - (line.number != 0 ? 1 : 0));
    if (line.direction == 0) Send(LanSideLine(1, Side()));
    SetConnected(1);
}

void LanSession::OnName(const LanLine& line) {
    {
        std::lock_guard lock(m_nameLock);
        m_peerName = line.text;
    }
    if (line.direction == 0) Send(LanNameLine(1, OwnName()));
    SetNames();
}

void LanSession::OnInvite(const LanLine& line) {
    if (line.direction == 0) Send(LanInviteLine(1));
    if (AskYes(platform::FormatText(kLanConnectedAsk, PeerName().c_str()))) SendAgreement();
}

void LanSession::SendAgreement() {
    // The answer may come before Send returns: the offer is on record first.
    m_agreementSent = true;
    Send(LanAgreeLine(0));
}

void LanSession::OnAgree(const LanLine& line) {
    if (line.direction == 1) {
        // Only our own agreement is answered: a peer's unasked one would start our engine on a
        // game our user never agreed to.
        if (m_agreementSent) StartGame();
    } else if (AskYes(kLanPeerAgreedAsk)) {
        Send(LanAgreeLine(1));
        StartGame();
    }
}

void LanSession::OnMove(const LanLine& line) {
    if (line.text.size() != 4) return;
    const MOVE move = IccsToMove(line.text.c_str());
    if (move == 0) return;
    if (m_context.playedPly && m_context.playedPly() == 1 && m_context.startClockOfSideToMove)
        m_context.startClockOfSideToMove();
    if (m_context.playPeerMove) m_context.playPeerMove(move, SinceLineArrival());
}

void LanSession::OnResign(const LanLine& line) {
    // A first message is the peer resigning. The answer to ours comes after our game ended (the
    // session is idle then, and the line is not handed here).
    if (line.direction != 0) return;
    Send(LanResignLine(1));
    EndByResignation(1 - Side());
}

void LanSession::OnDraw(const LanLine& line) {
    if (line.direction == 0) {
        if (!AskYes(kLanDrawOfferAsk)) return;
        // The game may have ended while the user thought about it.
        if (Idle()) return;
        Send(LanDrawLine(1));
    } else if (!m_drawOffered) {
        return;
    }
    ShowResult(RESULT_DRAW);
    EndGame(RESULT_DRAW, play::kDrawAgreed);
}

void LanSession::OnChat(const LanLine& line) {
    std::string text = platform::FormatText(kLanPeerSays, line.text.c_str());
    if (text.size() > 255) text.resize(255);
    platform::MainBus().Send(m_context.pane, platform::UM_INFOTEXT, 0, 0, LanChatText(text));
}

void LanSession::StartGame() {
    const SessionTexts texts = g_ytSession.Snapshot();
    if (m_context.newGame) m_context.newGame();
    ShowStatus(
        platform::FormatText(kLanGameStarts, texts.m_szRedName.str().c_str(), texts.m_szBlackName.str().c_str()));
    // The new game shows red at the bottom: a copy that plays black turns its board, whichever
    // end of the connection it is.
    if (Side() == 0 && m_context.turnBoard) m_context.turnBoard();
    if (m_context.stopClock) m_context.stopClock();
    if (m_context.startClockOfSideToMove) m_context.startClockOfSideToMove();
    m_agreementSent = false;
    m_drawOffered = false;
    SetIdle(0);
    platform::SleepMs(static_cast<unsigned>(lanTimings().startPauseMs));
    if (m_context.engineTakesSide) m_context.engineTakesSide(Side() == 1 ? 32 : 16);
}

void LanSession::SetNames() {
    const std::string own = OwnName();
    const std::string peer = PeerName();
    g_ytSession.Texts([&](SessionTexts& texts) {
        texts.m_szRedName = Side() == 1 ? own : peer;
        texts.m_szBlackName = Side() == 1 ? peer : own;
    });
}

std::string LanSession::OwnName() const { return m_context.engineName ? m_context.engineName(Side()) : std::string(); }

void LanSession::ShowStatus(std::string_view text) {
    if (m_context.showStatus) return m_context.showStatus(text);
    g_ytSession.Texts([&](SessionTexts& texts) { texts.m_szStatus = text; });
    platform::MainBus().SendCommand(m_context.frame, platform::ID_YT_STATUS);
}

void LanSession::ShowNotice(std::string_view text) {
    if (m_context.showNotice) return m_context.showNotice(text);
    platform::MainBus().Post(m_context.frame, platform::UM_STATUSNOTE, 0, 0, std::string(text));
}

// The session's status, and with it the window's title, says how the game ended: what stood there
// during the game ("... 对局开始") is over.
void LanSession::ShowResult(int result) { ShowStatus(ResultText(result)); }

}  // namespace online
