// Loading an engine for one side of the game and bringing it into a known state.
#include "base/ctrl_states.h"
#include "base/shared_words.h"
#include "core/ascii_case.h"
#include "core/chess_game.h"
#include "engine/engine_ctrl.h"
#include "engine/engine_names.h"
#include "engine/engine_timings.h"
#include "engine/option_command.h"
#include "platform/file_names.h"

#include <algorithm>
#include <filesystem>

namespace {

// The third protocol takes the start position without the move counters.
constexpr const char* kStartFen = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w";
constexpr const char* kSectionEnd = "----------------------------------------\n\n";

bool IsGgChess(const CPlayer& p) { return IsGgChessName(p.m_strIdName); }

// The name the engine families are told apart by: the engine's own, in lower case.
std::string FamilyName(const CPlayer& p) { return LowerAscii(p.m_strIdName); }

void MakeLogFolder(const std::string& engineFolder) {
    const std::optional<std::filesystem::path> folder = platform::ToOsPath(engineFolder + "LOG/");
    std::error_code error;
    if (folder) std::filesystem::create_directories(*folder, error);
}

}  // namespace

// Reads and drops what the command side's engine has written: up to maxRounds further lines,
// each after a dispatch of messages and a pause. A program that quits stops reading.
void CEngineCtrl::DrainSide(int maxRounds) {
    const engine::EngineTimings& t = engine::engineTimings();
    Wait(t.drainWaitMs);
    std::string line;
    for (int i = 0; i < maxRounds && !g_bQuit && ReadLine(line); ++i) {
        Pump();
        Wait(t.drainWaitMs);
    }
}

int CEngineCtrl::LoadEngine(int side, int protocol, const std::string& path, int* outIndex) {
    EngineAccess::Hold hold(m_access);
    const engine::EngineTimings& t = engine::engineTimings();
    if (side != SIDE_BLACK && side != SIDE_RED) return 0;
    std::string full = EngineFullPath(m_folder, path);
    std::string rel = EngineListPath(m_folder, full);
    const int known = EngineIndexOfPath(rel);
    // A program that quits starts no engine: the shutdown ends those it has.
    if (!platform::IsRegularFile(full) || g_bQuit) return 0;

    StopTimers();
    m_nCmdSide = side;
    g_nCtrlState = kStateIdle;
    m_nEngineSides = 0;
    m_bAnalysis = 0;
    m_bPonder = 0;

    int n = side >> 5;
    if (IsEngineLoaded(n)) QuitEngine(side);

    Wait(t.loadSettleMs);
    DropLeftoverLines();
    std::string line;

    ChangePlayers([n](std::array<CPlayer, 2>& cur) { cur[n].m_nPipeIndex = n; });
    std::string engineFolder = EngineFolderOf(full);
    std::string candidate = known >= 0 ? EngineEntry(known).m_strName : NewEngineName(full);
    int p = protocol;
    if (p == PROTOCOL_WINBOARD) MakeLogFolder(engineFolder);

    int slot = -1;
    if (!m_pipes[n].Start(full)) {
        p = PROTOCOL_UNKNOWN;
    } else {
        m_nRunning |= 1 << n;
        EngineDialogue dialogue(
            EngineDialogue::Mode::Load, p,
            {[this](const std::string& l) { SendCommand(l); }, [this](std::string& l) { return ReadLine(l) != 0; },
             [this] { Pump(); }, [this, n] { return !m_pipes[n].m_bRunning; }});
        if (p == PROTOCOL_UNKNOWN) {
            Wait(t.bannerWaitMs);
            dialogue.RunBanner();
            if (dialogue.AnnouncedMultipleInit()) MakeLogFolder(engineFolder);
        }
        Wait(t.loadSettleMs);
        if (p != PROTOCOL_WINBOARD) dialogue.SendHandshake();
        bool identified = dialogue.RunAnswers();
        p = identified ? dialogue.Result().protocol : PROTOCOL_UNKNOWN;
        if (identified && dialogue.ProbedBoth()) {
            // The engine heard both handshakes and may now speak the second: say the chosen
            // one again so that it plays in the protocol that was decided.
            SendCommand(p == PROTOCOL_UCCI ? "ucci" : "uci");
            DrainSide(t.drainRounds);
        }
        if (identified) {
            slot = RecordEngine(dialogue.Result(), rel, candidate, n);
            const CPlayer entry = EngineEntry(slot);
            ChangePlayers([&](std::array<CPlayer, 2>& cur) { cur[n].CopyFrom(entry); });
            // Sent only when offered, as every option line: an engine that did not offer
            // "usemillisec" reads its times in seconds, and gets them so.
            if (p == PROTOCOL_UCCI) SendCommand("setoption usemillisec true");
            if (entry.m_bRanksFromOne) SendCommand("setoption name UCI_Variant value xiangqi");
            m_pipeUser[n] = slot;
            SendRuleOptions(n);
            if (!m_bDisabled) {
                int threadsIndex = g_bLeagueRunning ? SettingInt("LeagueMatch", "ThreadsIndex", 0)
                                                    : SettingInt("EngingSet", "MultiThreads", 0);
                int threads = ThreadCount(threadsIndex);
                int hashMB = HashSizeMB(SettingInt("EngingSet", "HashSize", 1));
                for (int k = 0; k < 2; ++k)
                    if (IsEngineLoaded(k)) SendSideOptions(k, threads, hashMB);
                m_nCmdSide = side;
            }
            DrainSide(t.drainRounds);
            g_bBlackEngineLost = 0;
            g_bRedEngineLost = 0;
        }
    }
    if (p == PROTOCOL_UNKNOWN) {
        ClosePipe(m_pipes[n]);
        m_pipes[n].m_lines.clear();
        m_nRunning &= ~(1 << n);
        m_pipeUser[n] = -1;
        ChangePlayers([n](std::array<CPlayer, 2>& cur) { cur[n].m_nPipeIndex = -1; });
        // An engine that ended during its load is no lost engine to load again: the caller tells
        // of the failed load.
        (side == SIDE_RED ? g_bRedEngineLost : g_bBlackEngineLost) = 0;
    }
    if (outIndex) *outIndex = slot;

    if (ReadEngineLineWait(*this, line)) DropLeftoverLines();
    if (m_bLog) WriteLog(kSectionEnd, LOG_SECTION);
    return p;
}

// Threads and hash for the engine of side index k, after its book options.
void CEngineCtrl::SendSideOptions(int k, int threads, int hashMB) {
    m_nCmdSide = k == 0 ? SIDE_BLACK : SIDE_RED;
    SendBookOptions(k);
    const CPlayer& player = m_cur[k];
    for (const std::string& line : ThreadHashLines(FamilyName(player), player.m_nProtocol, threads, hashMB))
        SendCommand(line);
}

void CEngineCtrl::SendRuleOptions(int n) {
    if (!g_bLeagueRunning) return;
    if (m_bLog) {
        WriteLog("\n", LOG_SECTION);
        WriteLog("// Match Rule", LOG_SECTION);
    }
    if (n < 0 || n > 1 || m_cur[n].m_nProtocol != PROTOCOL_UCCI) return;
    int saved = m_nCmdSide;
    m_nCmdSide = n == 0 ? SIDE_BLACK : SIDE_RED;
    int rules = m_services.ruleSet ? m_services.ruleSet() : 0;
    // Only the Chinese and the Asian rule sets have a repetition option.
    if (rules == 0 || rules == 1) SendCommand(BuildOptionCommand(PROTOCOL_UCCI, OPTION_REPETITION, rules));
    int limit = m_services.naturalMoveLimit ? m_services.naturalMoveLimit() : 0;
    SendCommand(BuildOptionCommand(PROTOCOL_UCCI, OPTION_DRAWMOVES, limit));
    m_nCmdSide = saved;
}

void CEngineCtrl::SendEngineOptions(int n) {
    EngineAccess::Hold hold(m_access);
    if (!IsEngineLoaded(n)) return;
    m_bDisabled = SettingInt("EngingSet", "Disabled", 0);
    if (m_bLog) WriteLog("// User defined setting.", LOG_SECTION);
    int saved = m_nCmdSide;
    m_nCmdSide = n == 0 ? SIDE_BLACK : SIDE_RED;
    const CPlayer& player = m_cur[n];
    int protocol = player.m_nProtocol;
    if (!m_bDisabled) {
        int hashMB = HashSizeMB(SettingInt("EngingSet", "HashSize", 1));
        int threads = ThreadCount(SettingInt("EngingSet", "MultiThreads", 0));
        // A settings change names the hash first.
        const ThreadHashOptions options = ThreadHashOptionsFor(FamilyName(player), protocol, threads, hashMB);
        for (const auto* lines : {&options.hash, &options.threads})
            for (const std::string& line : *lines) SendCommand(line);
        SendCommand(IsGgChess(player) ? "setoption Ponder value false"
                                      : BuildOptionCommand(protocol, OPTION_PONDER, 0));
    }
    if (m_bNewGameSetup) SendCommand(BuildOptionCommand(protocol, OPTION_NEWGAME, 0));
    if (m_bLog) WriteLog(kSectionEnd, LOG_SECTION);
    m_nCmdSide = saved;
}

void CEngineCtrl::NewGame() {
    EngineAccess::Hold hold(m_access);
    m_bNewGameSetup = true;
    if (!m_bFirstNewGame) {
        int saved = m_nCmdSide;
        for (int k = 0; k < 2; ++k) {
            if (!IsEngineLoaded(k)) continue;
            if (k == 1 && IsEngineLoaded(0) && m_cur[1].m_nListIndex == m_cur[0].m_nListIndex) continue;
            m_nCmdSide = k == 0 ? SIDE_BLACK : SIDE_RED;
            const CPlayer& player = m_cur[k];
            if (player.m_nProtocol == PROTOCOL_WINBOARD) {
                SendCommand("exit");
                SendCommand("new");
                SendCommand(std::string("setboard ") + kStartFen);
                SendCommand(std::string("FEN ") + kStartFen);
                DropLeftoverLines();
            } else {
                SendCommand(BuildOptionCommand(player.m_nProtocol, OPTION_NEWGAME, 0));
                SendCommand("isready");
                SendCommand(player.m_strPositionCmd + " " + START_FEN);
            }
            SendBookOptions(k);
        }
        m_nCmdSide = saved;
    }
    m_bFirstNewGame = false;
    m_bNewGameSetup = false;
    g_nGameResult = 0;
    g_nDrawResign = 0;
    g_nBestMoveSide = 0;
    m_nEngineSides = 0;
    m_nFlaggedMove = 0;
    m_nUserMove = 0;
    m_nPonderMove = 0;
    m_bPonder = 0;
    m_bAnalysis = 0;
    m_services.call(m_services.resetGameWords);
    m_services.call(m_services.loadSearchMode);
}
