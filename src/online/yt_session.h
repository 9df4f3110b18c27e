#pragma once
// The state of the online platform session that the whole program shares (YTSession): the
// connection and log-in, copies of the platform settings, the room and its table list, the
// user's table with its players and clocks, the texts shown to the user and the progress of
// game-library downloads. It exists once (g_ytSession) for the program's whole run.
//
// Words are atomics: the session thread writes most of them while the interface, the control
// thread and the auto-send thread read them. Texts and table records live together behind one
// lock; a reader takes a consistent copy (Snapshot) or works on them inside Texts(), so nobody
// ever sees a half-written text. No window message is sent and no pause is taken inside Texts().
//
// The program-wide words of the session (a platform game runs, the user only watches, the
// user's seat, the platform's rules) are the shared words g_bOnlineGame, g_bOnlineWatch,
// g_nOnlineSide and g_bOnlineRules (base/shared_words.h).
#include <array>
#include <atomic>
#include <mutex>

#include "online/fixed_text.h"
#include "online/line_scrambler.h"
#include "platform/sync.h"

namespace online {

// YtSession::m_nConnectRequest: the session thread connects, or leaves the platform.
inline constexpr int kConnectRequest = 24;
inline constexpr int kDisconnectRequest = 20;

inline constexpr int kTableCount = 120;

// One table of the room's table list. A record no row has filled is all zero.
struct YTTableInfo {
    int m_nTable = 0;
    FixedText<32> m_szRed;       // empty when the seat is free
    FixedText<16> m_szRedLevel;  // level, peak score or hit points, as the list header names it
    FixedText<32> m_szBlack;
    FixedText<16> m_szBlackLevel;
    FixedText<50> m_szType;
    int m_nObservers = 0;
};

// One player row of the information pane.
struct YTPlayerInfo {
    FixedText<5> m_szTable;
    FixedText<32> m_szName;
    int m_nRating = 0;
    int m_nDefendScore = 0;
    int m_nGameTime = 0;  // seconds
    int m_nTimeLeft = 0;  // seconds
};

struct SessionTexts {
    // Connection and log-in. The password is only ever held as its digest.
    FixedText<50> m_szUserName;
    FixedText<50> m_szPasswordDigest;  // 32 upper-case hexadecimal digits (sent in lower case)
    ScrambleKey m_scrambleKey{};
    SubstitutionTable m_scrambleTable;  // from the user's client data, loaded at each connection

    // Room and table list; the tables of one list are consecutive numbers from record 0's.
    FixedText<20> m_szRoom;
    std::array<YTTableInfo, kTableCount> m_tables;

    // The user's table and its players.
    FixedText<5> m_szTable;
    FixedText<100> m_szRedName;
    FixedText<100> m_szBlackName;
    std::array<YTPlayerInfo, 2> m_playerInfo;  // [0] red, [1] black
    FixedText<50> m_szMyName;
    FixedText<50> m_szMyArenaName;

    // Texts shown to the user and the prefixes by which the lines of the user's table are known.
    FixedText<256> m_szStatus;
    FixedText<64> m_szTableMsgPrefix, m_szMovePrefix, m_szLeavePrefix, m_szNoticePrefix, m_szSideResetPrefix,
        m_szCnTablePrefix, m_szCnStagePrefix;
    FixedText<256> m_szListPrefix;

    // Game-library downloads.
    FixedText<256> m_szRecordFolder;
    FixedText<256> m_szPageLogFolder;

    // The first table number of the list (record 0's).
    int FirstTable() const { return m_tables[0].m_nTable; }
    // The record at index, or null outside the list.
    YTTableInfo* TableAt(int index);
};

class YTSession {
public:
    YTSession();
    YTSession(const YTSession&) = delete;
    YTSession& operator=(const YTSession&) = delete;

    // Runs fn on the texts under the lock and returns its result.
    template <class Fn>
    decltype(auto) Texts(Fn&& fn) {
        std::lock_guard guard(m_mutex);
        return fn(m_texts);
    }
    template <class Fn>
    decltype(auto) Texts(Fn&& fn) const {
        std::lock_guard guard(m_mutex);
        return fn(static_cast<const SessionTexts&>(m_texts));
    }
    SessionTexts Snapshot() const;

    // Every member back to its start value (program start; tests).
    void Reset();

    // Connection and log-in.
    std::atomic<int> m_nConnectRequest{0};  // kConnectRequest, kDisconnectRequest, other values no request
    std::atomic<int> m_nServerId{0};
    std::atomic<int> m_bGuest{0};
    std::atomic<int> m_bLoggingIn{0};
    std::atomic<int> m_nLoginFailures{0};
    std::atomic<int> m_bLoginGreetPending{0};
    std::atomic<int> m_bThreadEnded{0};
    std::atomic<int> m_bInfoPaused{0};

    // Copies of the platform settings ([YTConn]).
    std::atomic<int> m_bAutoJoin{0};
    std::atomic<int> m_bAutoAgree{0};
    std::atomic<int> m_bAutoLeave{0};
    std::atomic<int> m_bJoinFast{0};
    std::atomic<int> m_bArena{0};
    std::atomic<int> m_bAutoJudge{0};
    std::atomic<int> m_bEnableCount{0};
    std::atomic<int> m_nNumberCount{0};
    std::atomic<int> m_nSavedStyle{0};
    std::atomic<int> m_nGameCount{0};

    // Room and table list.
    std::atomic<int> m_bArenaRoom{0};
    std::atomic<int> m_nTableRow{0};  // 0 no list is collected; k >= 1: k - 1 rows stored
    std::atomic<int> m_nStage{0};

    // The user's table (the seat is g_nOnlineSide).
    std::atomic<int> m_bAtTable{0};
    std::atomic<int> m_bShowRoomGreeting{0};
    std::atomic<int> m_nPlace{0};
    std::atomic<int> m_nHitPoints{10};
    std::atomic<int> m_nDefendScore{0};
    std::atomic<int> m_nPlayerListState{0};
    std::atomic<int> m_bProfilePending{0};

    // The game at the user's table.
    std::atomic<int> m_nLimitTime{0};  // minutes
    std::atomic<int> m_nStepTime{0};   // minutes
    std::atomic<int> m_nByoTime{0};    // seconds
    std::atomic<int> m_nRedClock{0};   // seconds
    std::atomic<int> m_nBlackClock{0};
    std::atomic<int> m_bTimeShowPending{0};
    std::atomic<int> m_bTimeSyncPending{0};
    std::atomic<int> m_bReadingMoves{0};
    std::atomic<int> m_bGameEnded{0};
    std::atomic<int> m_nMovesReceived{0};
    std::atomic<int> m_nLastMoveNo{0};

    // Game library and record downloads.
    std::atomic<int> m_bLibraryOff{0};
    std::atomic<int> m_bLibraryListing{0};
    std::atomic<int> m_nLibraryPage{0};
    std::atomic<int> m_nLibraryNo{0};
    std::atomic<int> m_bPageLogDone{0};
    std::atomic<int> m_nSavedRecords{0};
    platform::Event m_evRecordReply{platform::EventReset::Manual};

private:
    mutable std::mutex m_mutex;
    SessionTexts m_texts;
};

extern YTSession g_ytSession;

}  // namespace online
