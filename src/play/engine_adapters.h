#pragma once
// The move handler's view of the engine side: the clock it charges is the controller's
// CTimeCtrl, the engines it tells about a move are the controller's, and the position command
// it extends is the one the control thread sends.
#include "engine/engine_ctrl.h"
#include "engine/search_timer.h"
#include "engine/time_ctrl.h"
#include "play/move_handler.h"
#include "play/play_clock.h"

#include <string>

namespace play {

class TimeCtrlClock : public PlayClock {
public:
    explicit TimeCtrlClock(CTimeCtrl& clocks) : m_clocks(clocks) {}
    bool ChargeMove(int moverIndex, int& elapsed) override;
    void SwitchClock(int moverIndex, int& elapsed) override;
    void StopClock(int sideIndex) override { m_clocks.StopClock(sideIndex); }
    void StartClock(int sideIndex) override { m_clocks.StartClock(sideIndex); }
    ClockValues Values() const override;
    void AddUsedTime(int sideIndex, int milliseconds) override;
    void ResetSpentTotals() override;
    void ResetTotals() override;
    void StopDisplays() override;

private:
    CTimeCtrl& m_clocks;
};

class CtrlEngines : public PlayEngines {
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

}  // namespace play
