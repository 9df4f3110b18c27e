// The text channel to the engines: commands out, lines in, the output pane and the log.
#include "base/ctrl_states.h"
#include "base/shared_words.h"
#include "engine/engine_ctrl.h"
#include "engine/engine_text_log.h"
#include "engine/engine_timings.h"
#include "engine/offered_options.h"
#include "platform/ticks.h"
#include "platform/window_messages.h"

#include <chrono>
#include <vector>

namespace {

constexpr size_t kMaxLineChars = 10367;  // a line handed to a reader, as its buffer holds

// A line as long as a reader takes it. An option line stays whole: a variant engine lists every
// game it plays in one combo line, far longer than any other, and the one asked for may be last.
void CutForReader(std::string& line) {
    if (line.size() > kMaxLineChars && line.rfind("option ", 0) != 0) line.resize(kMaxLineChars);
}

// The output pane and the log get every line except search progress: "info" lines without a
// principal variation, current-move lines and node counts would flood both.
bool ShowsInOutput(const std::string& line) {
    if (line.find(" currmove") != std::string::npos) return false;
    if (line.find("SearchNode ") != std::string::npos) return false;
    return line.find("info ") == std::string::npos || line.find(" pv ") != std::string::npos;
}

// The lines of a side's engine join those still waiting for the pane; another side's wait apart.
bool FoldEngineText(platform::Message& waiting, platform::Message& newer) {
    auto* before = std::any_cast<EngineTextLines>(&waiting.payload);
    auto* after = std::any_cast<EngineTextLines>(&newer.payload);
    if (before == nullptr || after == nullptr || waiting.lparam != newer.lparam) return false;
    for (std::string& line : *after) before->push_back(std::move(line));
    while (before->size() > kMaxWaitingLines) before->pop_front();
    *after = std::move(*before);
    return true;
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

// An option the engine did not offer is not set: engines answer such a line with a complaint at
// best, and a strict one takes it for a fault.
void CEngineCtrl::SendCommand(const std::string& text) {
    const int side = m_nCmdSide;
    if (side == SIDE_NONE || !OptionLineOffered(m_cur[side >> 5 & 1], text)) return;
    WriteLine(text, true);
}

void CEngineCtrl::SendSearchLine(const std::string& text) {
    const int side = m_nCmdSide;
    if (side == SIDE_NONE || !OptionLineOffered(m_cur[side >> 5 & 1], text)) return;
    WriteLine(text, false);
}

void CEngineCtrl::WriteLine(const std::string& command, bool paced) {
    int side = m_nCmdSide;
    if (side == SIDE_NONE || command.empty()) return;
    int p = PipeOfSide(side);
    if (p < 0) return;
    const std::string text = m_cur[side >> 5 & 1].m_bRanksFromOne ? MovesToRanksFromOne(command) : command;
    if (text == "isready") m_readyPending[p] = true;
    if (text == "stop") ++m_stopsWritten[p];
    if (m_bLog) WriteLog(text, LOG_SENT);
    if (m_pipes[p].WriteLine(text)) {
        if (paced) Wait(engine::engineTimings().linePaceMs);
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

int CEngineCtrl::ReadLine(std::string& line) { return TakeLine(line, true); }

int CEngineCtrl::TakeLine(std::string& line, bool pauseWhenEmpty) {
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
        // The pause is cut short by the engine's writing: its answer is taken as soon as it comes.
        if (pauseWhenEmpty) pipe.WaitForOutput(std::chrono::milliseconds(1));
        if (pipe.ReadLines() == 0) {
            line.clear();
            return 0;
        }
    }
    line = std::move(pipe.m_lines.front());
    pipe.m_lines.pop_front();
    CutForReader(line);
    if (m_cur[side >> 5 & 1].m_bRanksFromOne) line = MovesFromRanksFromOne(line);
    if (line.rfind("readyok", 0) == 0) m_readyPending[p] = false;

    if (ShowsInOutput(line)) {
        // Posted with a copy of the line: the reader goes on before the pane has shown it.
        if (!g_bPauseEngineText && m_hNotify[NOTIFY_ENGINE_OUTPUT])
            platform::MainBus().PostLatest(m_hNotify[NOTIFY_ENGINE_OUTPUT], platform::UM_ENGINETEXT, 0, side >> 5,
                                           EngineTextLines{line}, FoldEngineText);
        if (m_bLog) WriteLog(line, side == SIDE_BLACK ? LOG_BLACK : LOG_RED);
    }
    return 1;
}

void CEngineCtrl::WaitForOutput(int ms) {
    {
        std::lock_guard lock(m_engineRead);
        const int p = PipeOfSide(m_nCmdSide);
        if (p >= 0 && m_pipes[p].m_bRunning) {
            m_pipes[p].WaitForOutput(std::chrono::milliseconds(ms));
            return;
        }
    }
    Wait(ms);
}

// A new game's "isready" is answered before the game's first search starts: an engine still
// setting up would take the "go" late, on the clock. Only a quit, or the engine's end, ends the
// wait before its limit.
void CEngineCtrl::AwaitReady() {
    const int side = m_nCmdSide;
    const int p = PipeOfSide(side);
    if (p < 0 || !m_readyPending[p]) return;
    const std::uint64_t end = platform::TickCount64() + static_cast<std::uint64_t>(engine::engineTimings().readyWaitMs);
    std::string line;
    while (m_readyPending[p] && !g_bQuit && g_nCtrlState != kStateQuit && platform::TickCount64() < end) {
        if (ReadLine(line)) continue;
        // Gone: its loss is the next read's to report, with nothing to wait for.
        if (!m_pipes[p].m_bRunning || PipeOfSide(side) != p) break;
        platform::SleepMs(1);
    }
    m_readyPending[p] = false;
}

int CEngineCtrl::DropLeftoverLines() { return DropLines(true); }

int CEngineCtrl::DropWrittenLines() { return DropLines(false); }

int CEngineCtrl::DropLines(bool pauseWhenEmpty) {
    const int limit = engine::engineTimings().leftoverLines;
    std::string line;
    int lines = 0;
    while (lines < limit && TakeLine(line, pauseWhenEmpty)) {
        ++lines;
        Pump();
    }
    return lines;
}

bool CEngineCtrl::EngineMidLine() {
    std::lock_guard lock(m_engineRead);
    const int p = PipeOfSide(m_nCmdSide);
    return p >= 0 && m_pipes[p].MidLine();
}

int CEngineCtrl::StopsWritten() {
    const int p = PipeOfSide(m_nCmdSide);
    return p >= 0 ? m_stopsWritten[p].load() : 0;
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
    QuitEngines({side});
    return 1;
}

// "quit" goes to every engine first; then they have a short time together to end by themselves
// (engines save learning and hash files as they end) before those still running are ended.
void CEngineCtrl::QuitEngines(std::initializer_list<int> sides) {
    EngineAccess::Hold hold(m_access);
    std::vector<int> quitting;
    for (int side : sides) {
        if (side != SIDE_BLACK && side != SIDE_RED) continue;
        const CPlayer& player = SidePlayer(side);
        const int p = player.m_nPipeIndex;
        if (p != 0 && p != 1) continue;
        if (!(m_nRunning & (1 << p)) || player.m_nListIndex == -1) continue;
        if (quitting.empty()) {
            StopTimers();
            m_nEngineSides = 0;
            m_bPonder = 0;
            m_bAnalysis = 0;
        }
        m_nCmdSide = side;
        SendCommand("quit");
        SendCommand("quit");
        quitting.push_back(side);
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(engine::engineTimings().quitWaitMs);
    for (int side : quitting) m_pipes[SidePlayer(side).m_nPipeIndex].AwaitExit(deadline);
    for (int side : quitting) {
        CPlayer& player = SidePlayer(side);
        const int p = player.m_nPipeIndex;
        ClosePipe(m_pipes[p]);
        m_nRunning &= ~(1 << p);
        m_pipeUser[p] = -1;
        m_readyPending[p] = false;

        std::lock_guard lock(m_curLock);
        player.m_nType = PLAYER_HUMAN;
        player.m_nProtocol = 0;
        player.m_strPath.clear();
        player.m_hIcon = m_hIconDefault[side >> 5];
        player.m_nListIndex = -1;
        player.m_nPipeIndex = -1;
        player.m_offeredOptions.clear();
        player.m_bRanksFromOne = false;
    }
}

void CEngineCtrl::WriteEngineRaw(const std::string& text) {
    if (g_bQuit || g_nCtrlState == kStateQuit || text.empty()) return;
    // A failed write is left to the identification's time limits.
    m_probePipe.WriteLine(text);
    Wait(engine::engineTimings().linePaceMs);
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
    CutForReader(line);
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
