#include "control/ctrl_traces.h"

#include "base/shared_words.h"
#include "control/control_thread.h"
#include "engine/engine_ctrl.h"

#include <vector>

namespace control {

std::string TraceText(std::string_view tag, std::span<const int> values) {
    std::string text = "\r\n";
    text += tag;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) text += ',';
        text += std::to_string(values[i]);
    }
    return text + "\r\n";
}

std::string TraceText(std::string_view tag, std::initializer_list<int> values) {
    return TraceText(tag, std::span<const int>(values.begin(), values.size()));
}

std::string PositionTraceText(const std::string& now, int state, const std::string& before, int ponderMove) {
    return "\r\nct1:" + now + "-" + std::to_string(state) + "\r\nct2:" + before + "-" + std::to_string(ponderMove) +
           "\r\n";
}

// The colon is the full-width one (GBK A3 BA), as the log has always shown it.
std::string ClockStartTraceText() { return "\r\nStartTimer：\r\n"; }

void WriteTrace(CEngineCtrl& ctrl, const std::string& text) {
    if (ctrl.m_bLog) ctrl.WriteLog(text, LOG_TRACE);
}

void ControlThread::Trace(std::string_view tag, std::initializer_list<int> tail) {
    CEngineCtrl& ctrl = m_p.ctrl;
    if (!ctrl.m_bLog) return;
    std::vector<int> values{g_nCtrlState.load(),        g_bLinkActive.load(),  g_nLinkSide.load(),
                            g_bOnlineGame.load(),       g_nOnlineSide.load(),  ctrl.m_bPonder,
                            ctrl.m_nEngineSides.load(), ctrl.m_nCmdSide.load()};
    values.insert(values.end(), tail);
    WriteTrace(ctrl, TraceText(tag, values));
}

void ControlThread::MoveTrace(std::string_view tag) {
    const CEngineCtrl& ctrl = m_p.ctrl;
    Trace(tag, {ctrl.m_nUserMove, ctrl.m_nPonderMove, ctrl.m_bThreadPaused});
}

}  // namespace control
