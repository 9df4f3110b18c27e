#include "app/player_name_sources.h"

#include "app/chess_doc.h"
#include "base/shared_words.h"
#include "online/yt_session.h"
#include "play/move_relay.h"

PlayerNameSources ReadPlayerNameSources(CChessDoc& document) {
    PlayerNameSources sources;
    sources.onlineGame = g_bOnlineGame != 0;
    if (sources.onlineGame)
        online::g_ytSession.Texts([&sources](const online::SessionTexts& t) {
            sources.onlineNames[0] = t.m_szBlackName.str();
            sources.onlineNames[1] = t.m_szRedName.str();
        });
    const std::string& path = document.m_strRecordPath;
    sources.gameFromFile = !path.empty() && path != kNoRecordPath;
    sources.headerNames[0] = document.m_header.m_strBlack;
    sources.headerNames[1] = document.m_header.m_strRed;
    const CEngineCtrl& ctrl = document.Ctrl();
    sources.engineSides = ctrl.m_nEngineSides;
    for (int side : {0, 1}) {
        sources.engineLoaded[side] = ctrl.IsEngineLoaded(side) != 0;
        // Under the players' lock: the view follows the names on every pass of the control
        // thread, which may be loading an engine meanwhile.
        sources.engineNames[side] = ctrl.CurrentPlayer(side).m_strName;
        sources.playedNames[side] = document.Flags().players.PlayedBy(side);
        sources.movedHere[side] = document.Flags().players.MovedHere(side);
    }
    return sources;
}

std::optional<int> NonCaptureCountToShow(CChessDoc& document, const CChessGame& shown) {
    if (!g_bOnlineGame) return std::nullopt;
    const int plies = play::RelayedQuietPlies(shown, g_nSyncPly);
    if (plies < document.Clocks().m_nNaturalLimit - 20) return std::nullopt;
    return plies;
}
