#pragma once
// The engines as the move handler sees them: the controller's players and log, the search-limit
// timer, and the position command the control thread sends, which grows by every move played.
#include "clock/search_timer.h"
#include "engine/engine_ctrl.h"
#include "play/move_handler.h"

#include <string>

namespace control {

class CtrlEngines : public play::PlayEngines {
public:
    // positionCmd: the stored position command the control thread sends to the engine.
    CtrlEngines(CEngineCtrl& ctrl, CChessGame& game, std::string& positionCmd, SearchLimitTimer& timer,
                const CSearchCtrl& limits)
        : m_ctrl(ctrl), m_game(game), m_positionCmd(positionCmd), m_timer(timer), m_limits(limits) {}
    bool IsEngineLoaded(int sideIndex) override { return m_ctrl.IsEngineLoaded(sideIndex) != 0; }
    void AppendPositionMove(MOVE move, int cmdSide) override;
    void ClearPendingMove() override;
    void StartSearchTimer(int interval) override { m_timer.Start(interval, m_limits); }
    void StopSearchTimer() override { m_timer.Stop(); }
    bool LogOn() override { return m_ctrl.m_bLog != 0; }
    void WriteLog(const std::string& text, const char* colour) override { m_ctrl.WriteLog(text, colour); }
    std::string PlayerName(int sideIndex) override { return m_ctrl.m_cur[sideIndex & 1].m_strName; }

private:
    CEngineCtrl& m_ctrl;
    CChessGame& m_game;
    std::string& m_positionCmd;
    SearchLimitTimer& m_timer;
    const CSearchCtrl& m_limits;
};

}  // namespace control
