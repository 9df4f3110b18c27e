#include "online/server_dispatcher.h"

#include <stdexcept>

#include "base/ctrl_states.h"
#include "base/shared_words.h"
#include "clock/time_ctrl.h"
#include "online/arena_lines.h"
#include "online/game_start_lines.h"
#include "online/line_text.h"
#include "online/move_lines.h"
#include "online/online_timings.h"
#include "online/platform_send.h"
#include "online/player_lines.h"
#include "online/room_events.h"
#include "online/room_recognition.h"
#include "online/seat_change_lines.h"
#include "online/seat_lines.h"
#include "online/server_texts.h"
#include "online/table_list.h"
#include "online/yt_session.h"
#include "platform/format_text.h"
#include "platform/window_messages.h"

namespace online {
namespace {

bool StopExamining() {
    return g_bQuit != 0 || g_nCtrlState == kStateQuit || g_ytSession.m_nConnectRequest == kDisconnectRequest;
}

}  // namespace

void ServerLineDispatcher::ParseServerText(std::string text) {
    try {
        std::size_t start = 0;
        while (start < text.size()) {
            // A text that begins with CR LF keeps it inside its first line.
            const std::size_t from = start == 0 && text.compare(0, 2, "\r\n") == 0 ? 2 : start;
            std::size_t end = text.find("\r\n", from);
            const std::size_t next = end == std::string::npos ? text.size() : end + 2;
            if (end == std::string::npos) end = text.size();
            if (StopExamining()) return;
            Examine(std::string_view(text).substr(start, end - start));
            platform::PumpMessagesWait(0);
            start = next;
        }
    } catch (const platform::CWSocketException&) {
        // A send failed: the rest of the text is not examined; the session thread sees the
        // broken connection at its next receive.
    } catch (const std::length_error&) {
    }
}

ServerLineDispatcher::After ServerLineDispatcher::Examine(std::string_view line) {
    YTSession& s = g_ytSession;
    if (Contains(line, kPlayerList)) {
        s.m_nTableRow = 0;
        s.m_nConnectRequest = 0;
        s.m_bProfilePending = 0;
    }
    if (s.m_bLoginGreetPending) LoginGreeting();
    RoomGreeting();
    if (Contains(line, kMatchTableNo) && Contains(line, kMatchTableTitle) && Contains(line, kMatchTableStage)) {
        s.m_nStage = NumberAfter(line, kMatchTableNo);
    }
    if (ContainsAny(line, {kErrorNotYourTurn, kErrorBadMove, kErrorBadArgument})) return After::EndLine;
    PostInfoLine(m_context, line);
    if (ContainsAny(line, {kFlyingKnifeArena, kBangBang, kCaretStar})) return After::EndLine;

    ReadArenaName(line);
    if (HandleHitPoints(m_context, line)) return After::EndLine;
    HandleDefendScoreAndDirections(line);
    if (Contains(line, kTimeExtended)) TimeExtension();
    if (line.find(kHashLine) == 0) return After::EndLine;
    RecognizeRoom(line);
    m_library.HandleLine(line);
    CollectTableList(m_context, line);
    if (HandleRecordReply(line)) return After::EndLine;
    HandleSeatLines(m_context, line);
    HandleRoomEvent(m_context, line);
    HandleSeatChangeLines(m_context, line);
    if (!HandleGameStartLines(m_context, line)) HandleProfileLines(m_context, line);
    if (HandlePlayerListLines(m_context, line)) return After::EndLine;
    HandleMoveLines(m_context, line);
    return After::GoOn;
}

// The first line after the log-in announces it and tells the server which client version
// speaks (not while the user plays a game: the server knows the client then).
void ServerLineDispatcher::LoginGreeting() {
    YTSession& s = g_ytSession;
    s.m_bLoginGreetPending = 0;
    g_ytSession.Texts([](SessionTexts& texts) { texts.m_szStatus = kStatusLoggedIn; });
    if (!g_bOnlineGame || g_bOnlineWatch) {
        WaitSocketWritable(onlineTimings().writableWaitMs);
        SendPlatformLine(kVersionLine);
    }
    platform::MainBus().SendCommand(m_context.frame, platform::ID_YT_STATUS);
    s.m_bShowRoomGreeting = 1;
    s.m_bProfilePending = 0;
}

void ServerLineDispatcher::RoomGreeting() {
    YTSession& s = g_ytSession;
    if (s.m_bAtTable || !s.m_bShowRoomGreeting) return;
    const std::string room = s.Texts([](const SessionTexts& texts) { return texts.m_szRoom.str(); });
    if (room.empty()) return;
    ShowStatus(m_context, platform::FormatText(kStatusRoomGreeting, room.c_str()));
}

// The platform granted three more minutes: the clocks take the table's time control again.
void ServerLineDispatcher::TimeExtension() {
    CTimeCtrl* clocks = m_context.clocks;
    if (!clocks) return;
    const YTSession& s = g_ytSession;
    const int base = s.m_nLimitTime * 60000;
    clocks->m_nBaseTime = base;
    clocks->m_nBase[0] = base;
    clocks->m_nBase[1] = base;
    clocks->m_nStepTime = s.m_nStepTime * 60000;
    clocks->m_nByoTime = s.m_nByoTime * 1000;
    clocks->m_nIncrement = 0;
    // The minutes are the user's own: red's clock for the red seat, black's for the black one.
    const int seat = g_nOnlineSide;
    if (seat == 0 || seat == 1) clocks->m_nLeft[seat == 0 ? 1 : 0] += 180000;
}

}  // namespace online
