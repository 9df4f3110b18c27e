#include "app/online_play_neighbours.h"

#include "core/chess_game.h"
#include "online/platform_send.h"
#include "online/yt_session.h"

bool OnlinePlayNeighbours::SendPlatformLine(const std::string& line) { return online::GuardedSend(line, 1); }

std::string OnlinePlayNeighbours::PlatformMoveSuffix() {
    return online::g_ytSession.Texts([](const online::SessionTexts& t) { return t.m_szTable.str(); });
}

void OnlinePlayNeighbours::RestartAutoSend(int move) {
    m_sender.Restart(static_cast<MOVE>(move & 0xFFFF), m_game.m_nPly - 1);
}
