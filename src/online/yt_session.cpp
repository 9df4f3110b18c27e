#include "online/yt_session.h"

namespace online {

YTSession g_ytSession;

YTTableInfo* SessionTexts::TableAt(int index) {
    if (index < 0 || index >= kTableCount) return nullptr;
    return &m_tables[static_cast<std::size_t>(index)];
}

YTSession::YTSession() { Reset(); }

SessionTexts YTSession::Snapshot() const {
    std::lock_guard guard(m_mutex);
    return m_texts;
}

void YTSession::Reset() {
    {
        std::lock_guard guard(m_mutex);
        m_texts = SessionTexts{};
    }
    for (std::atomic<int>* word : {&m_nConnectRequest,  &m_nServerId,         &m_bGuest,
                                   &m_bLoggingIn,       &m_nLoginFailures,    &m_bLoginGreetPending,
                                   &m_bThreadEnded,     &m_bInfoPaused,       &m_bAutoJoin,
                                   &m_bAutoAgree,       &m_bAutoLeave,        &m_bJoinFast,
                                   &m_bArena,           &m_bAutoJudge,        &m_bEnableCount,
                                   &m_nNumberCount,     &m_nSavedStyle,       &m_nGameCount,
                                   &m_bArenaRoom,       &m_nTableRow,         &m_nStage,
                                   &m_bAtTable,         &m_bShowRoomGreeting, &m_nPlace,
                                   &m_nDefendScore,     &m_nPlayerListState,  &m_bProfilePending,
                                   &m_nLimitTime,       &m_nStepTime,         &m_nByoTime,
                                   &m_nRedClock,        &m_nBlackClock,       &m_bTimeShowPending,
                                   &m_bTimeSyncPending, &m_bReadingMoves,     &m_bGameEnded,
                                   &m_nMovesReceived,   &m_nLastMoveNo,       &m_bLibraryOff,
                                   &m_bLibraryListing,  &m_nLibraryPage,      &m_nLibraryNo,
                                   &m_bPageLogDone,     &m_nSavedRecords}) {
        *word = 0;
    }
    m_nHitPoints = 10;
    m_evRecordReply.Reset();
}

}  // namespace online
