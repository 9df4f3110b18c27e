// The text channel to the engines: commands out, lines in, the output pane and the log.
#include "base/ctrl_states.h"
#include "base/shared_words.h"
#include "engine/engine_ctrl.h"
#include "engine/engine_timings.h"
#include "platform/ticks.h"
#include "platform/window_messages.h"

namespace {

constexpr size_t kMaxLineChars = 10367;  // a line handed to a reader, as its buffer holds

// The output pane and the log get every line except search progress: "info" lines without a
// principal variation, current-move lines and node counts would flood both.
bool ShowsInOutput(const std::string& line) {
    if (line.find(" currmove") != std::string::npos) return false;
    if (line.find("SearchNode ") != std::string::npos) return false;
    return line.find("info ") == std::string::npos || line.find(" pv ") != std::string::npos;
}

std::atomic<int>& LostFlag(int side) { return side == SIDE_RED ? g_bRedEngineLost : g_bBlackEngineLost; }

}  // namespace

void CEngineCtrl::Wait(int ms) {
    if (ms > 0) platform::SleepMs(static_cast<unsigned>(ms));
}

void CEngineCtrl::Pump() { platform::PumpMessagesWait(0); }

void CEngineCtrl::StopTimers() {
    m_services.call(m_services.stopSearchTimer);
    m_services.call(m_services.stopClocks);
}

int CEngineCtrl::PipeOfSide(int side) const {
    if (side != SIDE_BLACK && side != SIDE_RED) return -1;
    int p = m_cur[side >> 5].m_nPipeIndex;
    return p == 0 || p == 1 ? p : -1;
}

void CEngineCtrl::ClosePipe(CEnginePipe& pipe) {
    pipe.Close();
    pipe.m_bRunning = false;
}

void CEngineCtrl::SendCommand(const std::string& text) {
    int side = m_nCmdSide;
    if (side == SIDE_NONE || text.empty()) return;
    int p = PipeOfSide(side);
    if (p < 0) return;
    if (m_bLog) WriteLog(text, LOG_SENT);
    if (m_pipes[p].WriteLine(text)) {
        Wait(1);  // paces bursts of option lines
    } else {
        // The engine cannot be written to: the next read on this side reports it as lost.
        ClosePipe(m_pipes[p]);
    }
}

void CEngineCtrl::LoseEngine(int p, int side) {
    LostFlag(side) = 1;
    ClosePipe(m_pipes[p]);
    m_nRunning &= ~(1 << p);
    m_pipeUser[p] = -1;
    std::lock_guard lock(m_curLock);
    m_cur[p].m_nPipeIndex = -1;
    m_cur[p].m_nListIndex = -1;
}

int CEngineCtrl::ReadLine(std::string& line) {
    Pump();
    std::lock_guard lock(m_engineRead);
    int side = m_nCmdSide;
    int p = PipeOfSide(side);
    if (p < 0) return 0;
    CEnginePipe& pipe = m_pipes[p];
    if (!pipe.m_bRunning) {
        LoseEngine(p, side);
        return 0;
    }
    LostFlag(side) = 0;
    if (pipe.m_lines.empty()) {
        Wait(1);
        if (pipe.ReadLines() == 0) {
            line.clear();
            return 0;
        }
    }
    line = std::move(pipe.m_lines.front());
    pipe.m_lines.pop_front();
    if (line.size() > kMaxLineChars) line.resize(kMaxLineChars);

    if (ShowsInOutput(line)) {
        // Posted with a copy of the line: the reader goes on before the pane has shown it.
        if (!g_bPauseEngineText && m_hNotify[NOTIFY_ENGINE_OUTPUT])
            platform::MainBus().Post(m_hNotify[NOTIFY_ENGINE_OUTPUT], platform::UM_ENGINETEXT, 0, side >> 5, line);
        if (m_bLog) WriteLog(line, side == SIDE_BLACK ? LOG_BLACK : LOG_RED);
    }
    return 1;
}

int CEngineCtrl::DropLeftoverLines() {
    const int limit = engine::engineTimings().leftoverLines;
    std::string line;
    int lines = 0;
    while (lines < limit && ReadLine(line)) {
        ++lines;
        Pump();
    }
    return lines;
}

int ReadEngineLineWait(CEngineCtrl& ctrl, std::string& line) {
    const engine::EngineTimings& t = engine::engineTimings();
    for (int i = 0; i < t.lineRetries; ++i) {
        if (i > 0) platform::SleepMs(static_cast<unsigned>(t.lineRetryMs));
        if (ctrl.ReadLine(line)) return 1;
    }
    return 0;
}

void CEngineCtrl::StopSearch() {
    int side = m_nCmdSide;
    if (side == SIDE_NONE) return;
    const CPlayer* decider = &SidePlayer(side);
    if (!(IsEngineLoaded(0) && IsEngineLoaded(1))) {
        if (IsEngineLoaded(0)) {
            decider = &m_cur[0];
        } else if (IsEngineLoaded(1)) {
            decider = &m_cur[1];
        }
    }
    if (decider->m_nProtocol >= 1 && decider->m_nProtocol <= 3) SendCommand("stop");
}

int CEngineCtrl::QuitEngine(int side) {
    EngineAccess::Hold hold(m_access);
    if (side != SIDE_BLACK && side != SIDE_RED) return 1;
    CPlayer& player = SidePlayer(side);
    int p = player.m_nPipeIndex;
    if (p != 0 && p != 1) return 1;
    if (!(m_nRunning & (1 << p)) || player.m_nListIndex == -1) return 1;

    StopTimers();
    m_nEngineSides = 0;
    m_bPonder = 0;
    m_bAnalysis = 0;
    m_nCmdSide = side;
    SendCommand("quit");
    SendCommand("quit");
    ClosePipe(m_pipes[p]);
    m_nRunning &= ~(1 << p);
    m_pipeUser[p] = -1;

    std::lock_guard lock(m_curLock);
    player.m_nType = PLAYER_HUMAN;
    player.m_nProtocol = 0;
    player.m_strPath.clear();
    player.m_hIcon = m_hIconDefault[side >> 5];
    player.m_nListIndex = -1;
    player.m_nPipeIndex = -1;
    return 1;
}

void CEngineCtrl::WriteEngineRaw(const std::string& text) {
    if (g_bQuit || g_nCtrlState == kStateQuit || text.empty()) return;
    // A failed write is left to the identification's time limits.
    m_probePipe.WriteLine(text);
    Wait(1);
}

int CEngineCtrl::ReadEngineRaw(std::string& line) {
    if (g_bQuit || g_nCtrlState == kStateQuit) return 0;
    std::unique_lock lock(m_engineRead);
    if (m_probePipe.m_lines.empty()) {
        lock.unlock();  // no pumping while the lock is held
        platform::PumpMessagesWait(1);
        lock.lock();
        if (m_probePipe.ReadLines() == 0) return 0;
    }
    line = std::move(m_probePipe.m_lines.front());
    m_probePipe.m_lines.pop_front();
    if (line.size() > kMaxLineChars) line.resize(kMaxLineChars);
    return 1;
}

int CEngineCtrl::OpenLog(const std::string& path, int reopen) {
    if (path.empty()) return 0;
    if (!m_log.Open(path, reopen != 0)) {
        m_bLog = 0;
        return 0;
    }
    return 1;
}

void CEngineCtrl::WriteLog(const std::string& text, const char* colour) {
    if (m_bLog) m_log.Write(text, colour);
}
