#include "online/session_thread.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/ctrl_states.h"
#include "base/program_folder.h"
#include "base/request_codes.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "clock/time_ctrl.h"
#include "online/auto_play_settings.h"
#include "online/line_text.h"
#include "online/online_timings.h"
#include "online/platform_send.h"
#include "online/server_dispatcher.h"
#include "online/server_texts.h"
#include "online/yt_session.h"
#include "platform/messages.h"

namespace online {
namespace {

// The pending text must fit the 8192-byte line work area with a terminating zero.
constexpr std::size_t kPendingLimit = 8192;
constexpr int kReceiveSize = 4096;
constexpr int kFailureLimit = 3;
constexpr int kSeatObserver = 2;

bool Quitting() { return g_bQuit != 0 || g_nCtrlState == kStateQuit; }

int Writable() { return WaitSocketWritable(onlineTimings().writableWaitMs); }

}  // namespace

OnlineSessionThread::OnlineSessionThread(const OnlineContext& context, ServerLineDispatcher& dispatcher)
    : m_context(context), m_dispatcher(dispatcher) {}

OnlineSessionThread::~OnlineSessionThread() {
    if (m_thread.joinable()) m_thread.join();
}

void OnlineSessionThread::Start() {
    m_thread = std::thread([this] { Run(); });
}

bool OnlineSessionThread::WaitForEnd(std::chrono::milliseconds timeout) {
    if (!m_thread.joinable()) return true;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Pumping: the thread may be waiting for the interface thread to take its status.
    while (!g_ytSession.m_bThreadEnded) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        platform::PumpMessagesWait(1);
    }
    m_thread.join();
    return true;
}

void OnlineSessionThread::Run() {
    Step step = Step::Wait;
    while (step != Step::End) {
        switch (step) {
            case Step::Wait:
                step = WaitForRequest();
                break;
            case Step::Attempt:
                step = Attempt();
                break;
            case Step::Receive:
                step = ReceiveLoop();
                break;
            case Step::End:
                break;
        }
    }
    End();
}

OnlineSessionThread::Step OnlineSessionThread::WaitForRequest() {
    for (;;) {
        OnlinePause(onlineTimings().waitPassMs);
        platform::PumpMessagesWait(0);
        if (Quitting()) return Step::End;
        if (g_ytSession.m_nConnectRequest == kConnectRequest) return Step::Attempt;
    }
}

OnlineSessionThread::Step OnlineSessionThread::Attempt() {
    if (Quitting()) return Step::End;
    g_ytSocket.Close();
    OnlinePause(onlineTimings().closeSettleMs);
    if (g_ytSession.m_nConnectRequest == kDisconnectRequest) return Step::Wait;
    ShowStatus(m_context, kStatusLoggingIn);

    // The platform's own values (line table, identification, hosts) come from the user's file.
    std::string reason;
    const std::optional<PlatformClientData> clientData =
        LoadPlatformClientData(ProgramFolder() + kClientDataFile, &reason);
    if (!clientData) {
        // The title says it in the user's words; the log keeps what exactly is wrong with the file.
        std::fprintf(stderr, "%s: %s\n", kClientDataFile, reason.c_str());
        ShowStatus(m_context, kStatusNoClientData);
        g_ytSession.m_nConnectRequest = 0;
        return Step::Wait;
    }
    g_ytSession.Texts([&](SessionTexts& texts) { texts.m_scrambleTable = clientData->table; });

    const SettingFile settings;
    const int serverId = settings.ReadSettingInt("YTConn", "SrvId", 0);
    g_ytSession.m_nServerId = serverId;
    std::string host = serverId == 1   ? clientData->gameServer
                       : serverId == 2 ? clientData->matchServer
                                       : settings.ReadSettingString("YTConn", "YTServer", clientData->gameServer);
    const int port = ReadDecimal(settings.ReadSettingString("YTConn", "YTPort", "3791"));
    try {
        g_ytSocket.Connect(host, port, std::chrono::milliseconds(onlineTimings().connectTimeoutMs));
        if (!IsSocketReadable()) return AttemptFailed(Failure::Silence);
        g_ytSession.m_bLoggingIn = 1;
        ReadSessionSettings();
        if (!GreetingExchange(*clientData)) return AttemptFailed(Failure::Silence);
    } catch (const platform::CWSocketException&) {
        return AttemptFailed(Failure::SocketError);
    }
    ResetAfterGreeting();
    return Step::Receive;
}

OnlineSessionThread::Step OnlineSessionThread::AttemptFailed(Failure failure) {
    g_ytSocket.Close();
    if (++m_failures < kFailureLimit) {
        OnlinePause(onlineTimings().attemptRetryMs);
        return Step::Attempt;
    }
    ShowStatus(m_context, failure == Failure::Silence ? kStatusTimedOut : kStatusNetFailed);
    LeaveUnreachableTable();
    g_ytSession.m_bLoggingIn = 0;
    g_ytSession.m_bThreadEnded = 0;
    g_ytSession.m_nConnectRequest = 0;
    m_failures = 0;
    return Step::Wait;
}

// The server stays out of reach: a game at its table can go on no longer. It ends here as leaving
// the table ends it, or its clock would run out and the engine think on for a move that never comes.
void OnlineSessionThread::LeaveUnreachableTable() {
    YTSession& s = g_ytSession;
    if (!g_bOnlineGame && !s.m_bAtTable && g_nOnlineSide == kSeatObserver) return;
    g_nOnlineSide = kSeatObserver;
    g_bOnlineGame = 0;
    g_bOnlineWatch = 0;
    s.m_bAtTable = 0;
    s.m_nMovesReceived = 0;
    s.Texts([](SessionTexts& t) { t.m_szTable.Clear(); });
    if (m_context.manualPlay) *m_context.manualPlay = 0;
    if (m_context.clocks) m_context.clocks->StopClock(-1);
    RequestControl(kOnlineReset);
}

void OnlineSessionThread::ReadSessionSettings() {
    const SettingFile settings;
    YTSession& s = g_ytSession;
    s.m_bGuest = settings.ReadSettingInt("YTConn", "Guest", 1);
    ReadAutoPlayWords(settings, s);
    const int keepAutoSend = settings.ReadSettingInt("MyConnect", "KeepAutoSend", 0);
    if (m_context.keepAutoSend) *m_context.keepAutoSend = keepAutoSend;
    // Keeping the auto-send on means the moves are relayed in real time from the start.
    if (keepAutoSend) g_bRelayMoves = 1;
}

int OnlineSessionThread::ReceiveGreeting(char (&buffer)[100]) {
    std::fill(std::begin(buffer), std::end(buffer), '\0');
    if (!IsSocketReadable()) return 0;
    return g_ytSocket.Receive(buffer, sizeof buffer);
}

void OnlineSessionThread::SendClientId(const PlatformClientData& data) {
    // The identification line goes out as it stands: the server reads it before any key exists.
    const std::string line = data.ClientIdLine();
    g_ytSocket.Send(line.data(), static_cast<int>(line.size()));
}

// The greeting arrives in one or two pieces; its length tells which client answers it wants.
// A greeting holding "client? :" carries the line key at offsets 2 to 5. Every receive here
// waits at most the readability time-out, so a silent server never stalls the exchange.
bool OnlineSessionThread::GreetingExchange(const PlatformClientData& data) {
    char buffer[100] = {};
    int n = g_ytSocket.Receive(buffer, sizeof buffer);
    if (n < 14) {
        SendClientId(data);
        n = ReceiveGreeting(buffer);
    }
    const auto text = [&](int count) { return std::string_view(buffer, static_cast<std::size_t>(std::max(count, 0))); };
    const auto takeKey = [&] {
        if (!Contains(text(n), kClientQuestion)) return;
        g_ytSession.Texts([&](SessionTexts& texts) { std::copy(buffer + 2, buffer + 6, texts.m_scrambleKey.begin()); });
    };
    if (n > 50) {
        takeKey();
        if (Contains(text(n), kEnglishQuestion)) {
            Writable();
            SendClientId(data);
        }
    } else if (n >= 15 && n <= 17) {
        takeKey();
        Writable();
        SendClientId(data);
        const int again = ReceiveGreeting(buffer);
        if (again <= 0 || Contains(text(again), kEnglishQuestion)) {
            Writable();
            SendClientId(data);
        }
    }

    if (!IsSocketReadable()) return false;
    std::fill(std::begin(buffer), std::end(buffer), '\0');
    n = g_ytSocket.Receive(buffer, sizeof buffer);
    if (n <= 0) return true;
    if (!Contains(text(n), kNewcomerQuestion)) {
        n = ReceiveGreeting(buffer);
        if (n <= 0 || !Contains(text(n), kNewcomerQuestion)) return true;
    }
    AnswerNewcomer();
    return true;
}

// The newcomer question asks whether the user has an account: a guest answers no and has no
// name of its own until the server gives one.
void OnlineSessionThread::AnswerNewcomer() {
    Writable();
    if (g_ytSession.m_bGuest) {
        SendPlatformLine(kGuestAnswer);
        g_ytSession.Texts([](SessionTexts& texts) {
            texts.m_szMyName.Clear();
            texts.m_szMyArenaName.Clear();
        });
    } else {
        SendPlatformLine(kMemberAnswer);
    }
}

void OnlineSessionThread::ResetAfterGreeting() {
    YTSession& s = g_ytSession;
    m_failures = 0;
    s.m_nLoginFailures = 0;
    s.m_nConnectRequest = 0;
    g_bOnlineGame = 0;
    g_bOnlineWatch = 0;
    g_nOnlineSide = 2;
    s.m_bLoggingIn = 1;
    s.m_bInfoPaused = 0;
    s.m_nMovesReceived = 0;
    s.m_bLoginGreetPending = 0;
    s.m_bShowRoomGreeting = 0;
    s.m_bAtTable = 0;
    if (m_context.clocks) m_context.clocks->m_bOnlineClock = 0;
    g_bOnlineRules = 0;
    s.m_bThreadEnded = 0;
    DropPending();
}

OnlineSessionThread::Step OnlineSessionThread::ReceiveLoop() {
    char buffer[kReceiveSize];
    for (;;) {
        if (Quitting() || g_ytSession.m_nConnectRequest == kDisconnectRequest) return Leave();
        try {
            if (!IsSocketReadable()) {
                if (auto next = IdlePass()) return *next;
                continue;
            }
            m_idlePasses = 0;
            const int n = g_ytSocket.Receive(buffer, sizeof buffer);
            // A read of nothing is the server's close: reconnect at once, as after an error.
            if (n <= 0) return ReceiveError();
            if (m_pending.Length() + static_cast<std::size_t>(n) >= kPendingLimit) {
                // A text without line ends that fills the work area: it is dropped with the connection.
                g_ytSocket.Close();
                OnlinePause(onlineTimings().receiveErrorPauseMs);
                DropPending();
                return Step::Attempt;
            }
            // A zero byte would hide the text behind it from every search; it carries nothing.
            const auto end = std::remove(buffer, buffer + n, '\0');
            m_pending.Append(buffer, static_cast<std::size_t>(end - buffer));
            if (auto next = CutLines()) return *next;
            if (auto next = LoginFailureTest()) return *next;
        } catch (const platform::CWSocketException&) {
            return ReceiveError();
        }
    }
}

std::optional<OnlineSessionThread::Step> OnlineSessionThread::IdlePass() {
    ++m_idlePasses;
    platform::PumpMessagesWait(1);
    if (g_nCtrlState == kStateQuit) return std::nullopt;
    if (g_ytSession.m_nConnectRequest == kDisconnectRequest) {
        m_idlePasses = 0;
        g_ytSession.m_nConnectRequest = 0;
        return Leave();
    }
    const bool arenaName = g_ytSession.Texts([](const SessionTexts& texts) { return !texts.m_szMyArenaName.empty(); });
    if (arenaName) SendWhenWritable(kKeepAlive, 2);
    if (m_idlePasses == 1) {
        OnlinePause(onlineTimings().idleFirstPauseMs);
    } else {
        OnlinePause(onlineTimings().idlePauseMs);
        if (m_idlePasses > 10) m_idlePasses = 0;
    }
    return std::nullopt;
}

OnlineSessionThread::Step OnlineSessionThread::ReceiveError() {
    if (g_nCtrlState == kStateQuit || g_ytSession.m_nConnectRequest == kDisconnectRequest) {
        m_failures = 0;
        g_ytSession.m_nConnectRequest = 0;
        return Leave();
    }
    ++m_failures;
    g_ytSocket.Close();
    OnlinePause(onlineTimings().receiveErrorPauseMs);
    return Step::Attempt;
}

std::optional<OnlineSessionThread::Step> OnlineSessionThread::CutLines() {
    for (;;) {
        const std::string pending = PendingText();
        if (pending.empty()) return std::nullopt;
        if (g_ytSession.m_bLoggingIn) {
            const LoginResult result = LoginStep(pending);
            if (result == LoginResult::Failed) return LoginFailureTest();
            if (result == LoginResult::Stop) return std::nullopt;
            if (g_ytSession.m_bLoggingIn) continue;
        }
        const auto end = pending.find("\r\n");
        if (end == std::string::npos) return std::nullopt;
        m_pending.Consume(end + 2);
        if (end > 0) m_dispatcher.ParseServerText(pending.substr(0, end));
    }
}

std::string OnlineSessionThread::PendingText() const {
    std::string text(m_pending.Length(), '\0');
    text.resize(m_pending.Peek(text.data(), text.size()));
    return text;
}

void OnlineSessionThread::DropPending() { m_pending.Consume(m_pending.Length()); }

// The log-in prompts are looked for in the whole pending text, which is consumed once answered.
OnlineSessionThread::LoginResult OnlineSessionThread::LoginStep(std::string_view pending) {
    YTSession& s = g_ytSession;
    if (Contains(pending, kNewcomerQuestion)) {
        // The question may come only after the greeting; unanswered, the server would wait forever.
        DropPending();
        AnswerNewcomer();
        return LoginResult::CutAgain;
    }
    if (Contains(pending, kNamePrompt)) {
        const std::string name = s.Texts([](SessionTexts& texts) {
            if (!g_bOnlineGame) {
                texts.m_szMyArenaName.Clear();
                texts.m_szMyName = texts.m_szUserName.str();
            }
            return texts.m_szUserName.str();
        });
        DropPending();
        Writable();
        SendPlatformLine(name);
        return LoginResult::CutAgain;
    }
    if (Contains(pending, kRefusedName)) {
        s.m_nLoginFailures = kFailureLimit;
        ShowStatus(m_context, kStatusRefusedName);
        DropPending();
        return LoginResult::Failed;
    }
    if (Contains(pending, kPasswordPrompt)) {
        // The platform takes the password's digest in lower case.
        std::string digest = s.Texts([](const SessionTexts& texts) { return texts.m_szPasswordDigest.str(); });
        digest.resize(std::min<std::size_t>(digest.size(), 32));
        std::transform(digest.begin(), digest.end(), digest.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        DropPending();
        Writable();
        SendPlatformLine(digest);
        return LoginResult::CutAgain;
    }
    if (Contains(pending, kWrongPassword)) {
        s.m_bLoginGreetPending = 0;
        DropPending();
        if (++s.m_nLoginFailures >= kFailureLimit) {
            ShowStatus(m_context, kStatusWrongPassword);
            return LoginResult::Failed;
        }
        return LoginResult::CutAgain;
    }
    if (Contains(pending, kPrompt)) {
        // Logged in: every line of this text goes to the dispatcher; the prompt itself has no
        // line end and reaches it at the front of the next line.
        s.m_bLoggingIn = 0;
        s.m_bLoginGreetPending = 1;
        s.m_nTableRow = 0;
        s.m_nLoginFailures = 0;
        s.m_nConnectRequest = 0;
        return LoginResult::CutAgain;
    }
    return LoginResult::Stop;
}

std::optional<OnlineSessionThread::Step> OnlineSessionThread::LoginFailureTest() {
    if (g_ytSession.m_nLoginFailures < kFailureLimit) return std::nullopt;
    g_ytSocket.Close();
    OnlinePause(onlineTimings().loginFailurePauseMs);
    g_ytSession.m_bThreadEnded = 0;
    g_ytSession.m_nLoginFailures = 0;
    g_ytSession.m_nConnectRequest = 0;
    return Leave();
}

OnlineSessionThread::Step OnlineSessionThread::Leave() {
    g_ytSocket.Close();
    return Step::Wait;
}

void OnlineSessionThread::End() {
    g_ytSocket.Close();
    g_ytSession.m_nConnectRequest = 0;
    g_ytSession.m_bLoggingIn = 0;
    g_ytSession.m_bThreadEnded = 1;
}

}  // namespace online
