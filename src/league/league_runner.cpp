#include "league/league_runner.h"

#include <algorithm>
#include <ctime>
#include <random>

#include "base/ctrl_states.h"
#include "base/shared_words.h"
#include "clock/search_timer_interval.h"
#include "core/chess_types.h"
#include "core/fen.h"
#include "core/move_comment.h"
#include "core/repetition.h"
#include "league/league_ratings.h"
#include "league/league_texts.h"
#include "platform/file_names.h"
#include "platform/format_text.h"
#include "platform/local_time.h"
#include "platform/prompter.h"
#include "platform/ticks.h"
#include "platform/window_messages.h"

namespace league {

namespace {

constexpr int kAbnormalEnd = 50;
constexpr int kPauseLeagueRequest = 10;  // the request word's "pause league"

// The program is closing: a game set up now would be taken down at once.
bool Quitting() { return g_bQuit != 0 || g_nCtrlState == kStateQuit; }

std::string Today() { return platform::LocalTime("%Y.%m.%d", std::time(nullptr)); }

// As a league's default name gives the time.
std::string NowText() { return platform::LocalTime("%Y.%m.%d %H.%M.%S", std::time(nullptr)); }

}  // namespace

LeagueRunner::LeagueRunner(LeagueParts parts) : m_p(std::move(parts)) {}

LeagueRunner::~LeagueRunner() {
    if (m_pauseTimer) m_timers.Kill(m_pauseTimer);
}

void LeagueRunner::KeepForNextSession() {
    if (!m_running) return;
    StopClock();
    if (m_gameInProgress) WriteUnfinishedGame();
    m_p.ctrl.SaveEngineList();
    m_report.Close();
    m_running = false;
    m_gameInProgress = false;
    g_bLeagueRunning = 0;
}

void LeagueRunner::WriteUnfinishedGame() {
    if (m_gamePath.empty()) return;
    std::string bytes, error;
    CChessRecord& header = m_header;
    FillLeagueHeader(header, CurrentGameHeader());
    header.m_nResult = kNoResult;
    if (header.WriteRecord(m_p.game, bytes, m_gamePath, false, true)) WriteWholeFile(m_gamePath, bytes, &error);
}

platform::LResult LeagueRunner::OnMessage(platform::Message& message) {
    switch (message.id) {
        case platform::UM_LEAGUE_NEXTGAME:
            m_pauseTimer = 0;
            NextGame();
            return 1;
        case platform::UM_LEAGUE_GAMEOVER:
            GameOver(static_cast<int>(message.lparam));
            return 1;
        case platform::WM_COMMAND:
            switch (message.wparam) {
                case platform::ID_LEAGUE_NEW:
                    NewLeague();
                    return 1;
                case platform::ID_LEAGUE_PAUSE:
                    PauseLeague();
                    return 1;
                case platform::ID_LEAGUE_OPEN:
                    OpenLeagueFile();
                    return 1;
                case platform::ID_LEAGUE_ENGINELIST:
                    ChooseParticipants();
                    return 1;
                default:
                    return 0;
            }
        default:
            return 0;
    }
}

// ---- Commands ----

void LeagueRunner::NewLeague() {
    if (m_running) return;
    LeagueSettings settings = ReadLeagueSettings(SettingFile(), m_p.programFolder, std::time(nullptr));
    // The engines chosen in the manager since the last league, else that league's.
    std::vector<CPlayer> players = !m_chosen.empty() ? m_chosen : m_players;
    settings.engines = !players.empty() ? static_cast<int>(players.size()) : m_p.ctrl.LeaguePlayerCount();
    if (!m_p.services.askSettings || !m_p.services.askSettings(settings)) return;
    if (players.empty() || Trimmed(players[0].m_strPath).empty()) players.clear();
    Start(settings, std::move(players), true);
}

void LeagueRunner::OpenLeagueFile() {
    if (m_running) {
        if (m_p.services.openReport && !m_reportPath.empty()) m_p.services.openReport(m_reportPath);
        return;
    }
    LeagueSettings settings = ReadLeagueSettings(SettingFile(), m_p.programFolder, std::time(nullptr));
    settings.maxRounds = 1;
    Start(settings, {}, false);
}

void LeagueRunner::ChooseParticipants() {
    if (m_running) return;
    std::vector<CPlayer> chosen;
    if (m_p.services.chooseParticipants && m_p.services.chooseParticipants(chosen)) {
        // The league shown in the pane keeps its own engines: the choice is the next league's.
        m_chosen = chosen;
        m_p.ctrl.ChangeEngineList(
            [count = static_cast<int>(chosen.size())](CEngineCtrl::EngineListWords list) { list.leagueCount = count; });
    }
    Changed();
}

void LeagueRunner::PauseLeague() {
    if (!m_running) return;
    EngineAccess::Hold hold(m_p.ctrl.m_access);
    if (m_pauseTimer) {
        m_timers.Kill(m_pauseTimer);
        m_pauseTimer = 0;
    }
    m_p.ctrl.m_nEngineSides = 0;
    m_p.ctrl.m_bAnalysis = 0;
    m_abort = true;
    GameOver(kAbnormalEnd);
}

// ---- Starting ----

void LeagueRunner::Start(const LeagueSettings& settings, std::vector<CPlayer> players, bool fresh) {
    if (players.empty()) {
        const int count = m_p.ctrl.EngineCount();
        const std::array<CPlayer, CEngineCtrl::kMaxPlayers> list = m_p.ctrl.EngineList();
        for (int i = 0; i < count; ++i)
            if (list[i].m_bLeague == 1) players.push_back(list[i]);
    }
    if (players.size() < 2 || players.size() > static_cast<std::size_t>(kMaxParticipants)) return;
    EngineAccess::Hold hold(m_p.ctrl.m_access);
    m_settings = settings;
    m_players = std::move(players);
    m_chosen.clear();
    StopClock();
    TakeUserPlay();
    UnloadEngines();
    m_p.ctrl.m_nEngineSides = 0;
    // The league's engines play their games: neither the screen link's human play nor an
    // analysis left on from before may hold them back.
    g_bManualPlay = 0;
    m_p.ctrl.m_bAnalysis = 0;
    m_savedLog = m_p.ctrl.m_bLog;
    m_p.ctrl.m_bLog = m_settings.saveLog;
    m_p.controller.autoDraw = m_settings.autoDraw != 0;
    m_p.controller.drawRound = m_settings.drawRound;
    m_p.controller.drawScore = m_settings.drawScore;
    ApplyTimeControl();
    if (m_p.services.showPane) m_p.services.showPane();

    m_carriedMs = 0;
    m_root = m_settings.leaguePath + kLeagueFolder;
    m_folder = m_root + ScheduleFolderName(static_cast<ScheduleMode>(m_settings.mode));
    m_reportPath = m_folder + ReportFileName(static_cast<ScheduleMode>(m_settings.mode));
    m_orderPath = m_folder + "rnd.txt";
    if (fresh && !SetAsideEarlierLeague(m_folder, "_" + NowText())) {
        Fail(platform::FormatText(kCannotCreate, m_folder.c_str()));
        m_reportPath.clear();
        RestoreLog();
        GiveBackUserPlay();
        return;
    }
    if (!MakeFolder(m_root) || !MakeFolder(m_folder) || !m_report.Create(m_reportPath)) {
        Fail(platform::FormatText(kCannotCreate, m_reportPath.c_str()));
        m_reportPath.clear();
        RestoreLog();
        GiveBackUserPlay();
        return;
    }
    m_openings = platform::IsRegularFile(m_settings.openingsFile)
                     ? ReadLinesUntilEmpty(m_settings.openingsFile, kMaxOpenings)
                     : std::vector<std::string>{};
    const std::vector<long long> stored =
        platform::IsRegularFile(m_orderPath) ? ReadOrderFile(m_orderPath) : std::vector<long long>{};
    m_cycle = m_round = m_game = m_played = 0;
    for (CPlayer& p : m_players) p.m_nWins = p.m_nDraws = p.m_nLosses = p.m_nScore = 0;
    m_total = BuildSchedule();
    if (m_total > kMaxSlotsPerPass || m_total <= 0) {
        m_report.Close();
        Fail(kTooManyGames);
        RestoreLog();
        GiveBackUserPlay();
        return;
    }
    m_orderPos = 0;
    m_order.clear();
    m_opening = 0;
    if (!m_openings.empty()) {
        std::mt19937 random(static_cast<unsigned>(std::time(nullptr)));
        OpeningOrder made = MakeOpeningOrder(static_cast<int>(m_openings.size()), m_total, stored, random);
        m_order = std::move(made.order);
        std::string error;
        if (made.rewrite && !WriteWholeFile(m_orderPath, OrderFileText(m_order), &error)) {
            m_report.Close();
            Fail(platform::FormatText(kCannotCreate, m_orderPath.c_str()));
            RestoreLog();
            GiveBackUserPlay();
            return;
        }
        m_opening = m_order[0];
    }
    if (!BeginPass()) {
        RestoreLog();
        GiveBackUserPlay();
        return;
    }
    m_running = true;
    NextGame();
}

int LeagueRunner::BuildSchedule() {
    const int n = static_cast<int>(m_players.size());
    switch (static_cast<ScheduleMode>(m_settings.mode)) {
        case ScheduleMode::PointsPairing: {
            std::vector<int> scores;
            for (const CPlayer& p : m_players) scores.push_back(p.m_nScore);
            return m_schedule.MakePointsRound(0, n, m_settings.cycles, m_settings.maxRounds, m_cycle, scores);
        }
        case ScheduleMode::OneVsMany:
            return m_schedule.MakeOneVsMany(n, m_settings.cycles);
        default:
            return m_schedule.MakeRoundRobin(n, m_settings.cycles);
    }
}

LeagueInfo LeagueRunner::Info() const {
    LeagueInfo info;
    info.event = m_settings.event;
    info.site = m_settings.site;
    info.organiser = m_settings.organiser;
    info.players = static_cast<int>(m_players.size());
    info.threads = m_settings.threadsIndex + 1;
    info.cycles = m_settings.cycles;
    info.maxRounds = m_settings.maxRounds;
    info.mode = static_cast<ScheduleMode>(m_settings.mode);
    info.timeControl.period = m_settings.period != 0;
    info.timeControl.periodMinutes = m_settings.periodMinutes;
    info.timeControl.periodMoves = m_settings.periodMoves;
    info.timeControl.baseMinutes = m_settings.baseMinutes;
    info.timeControl.stepSeconds = m_settings.stepSeconds;
    info.timeControl.byoSeconds = m_settings.byoSeconds;
    info.timeControl.incrementSeconds = m_settings.incrementSeconds;
    const int ruleSet = m_p.clocks.m_nRuleSet;
    info.ruleSetName = ruleSet >= 0 && ruleSet < 4 ? g_ruleSetNames[ruleSet] : "";
    info.naturalLimitRounds = m_p.clocks.m_nNaturalLimit / 2;
    info.openingNumber = OpeningNumber();
    if (!m_openings.empty()) info.openingFen = m_openings[m_opening];
    return info;
}

bool LeagueRunner::BeginPass() {
    m_layout = std::make_unique<ReportLayout>(m_players, m_schedule.GamesPerRound());
    m_cycle = m_round = m_game = m_played = 0;
    m_live = true;
    m_resultsOfSlots.assign(static_cast<std::size_t>(m_total), kNoResult);
    if (!Report(ReportHeader(Info(), m_players, *m_layout, m_schedule))) return false;
    Changed();
    return true;
}

void LeagueRunner::ApplyTimeControl() {
    CTimeCtrl& c = m_p.clocks;
    if (m_settings.period) {
        c.m_nTimeMode = TM_PERIODS;
        c.m_nLeft[0] = c.m_nLeft[1] = m_settings.periodMinutes * 60000;
        c.m_nPeriodTime1 = c.m_nPeriodTime2 = m_settings.periodMinutes * 60000;
        c.m_nPeriodMoves1 = c.m_nPeriodMoves2 = c.m_nPeriodMoves = m_settings.periodMoves;
    } else {
        c.m_nTimeMode = TM_BASE;
        c.m_nBaseTime = m_settings.baseMinutes * 60000;
        c.m_nStepTime = m_settings.stepSeconds * 1000;
        c.m_nByoTime = m_settings.byoSeconds * 1000;
        c.m_nIncrement = m_settings.incrementSeconds * 1000;
    }
    // Each game starts with both sides' full time: what the game before used, spent against its
    // base or overstepped would otherwise lose the next game on time within seconds.
    c.ResetGameClocks();
    if (m_p.services.adjustSearchLimits) m_p.services.adjustSearchLimits(c);
}

// ---- One slot ----

void LeagueRunner::NextGame() {
    // Loading the engines dispatches messages: a next-game message that arrives meanwhile, or
    // while the slot's game is played, would set up a second slot over this one.
    if (!m_running || m_settingUp || m_gameInProgress || Quitting()) return;
    m_settingUp = true;
    // The control thread stays parked until the game is set up and its engines are loaded: it
    // plays the game from its first pass after that, with the engine sides set here.
    EngineAccess::Hold hold(m_p.ctrl.m_access);
    // Waiting for the hold dispatches messages: a pause may have ended the league meanwhile,
    // or a close begun.
    if (m_running && !Quitting()) SetUpNextSlot();
    m_settingUp = false;
}

void LeagueRunner::SetUpNextSlot() {
    // The control thread takes the engines off right after the game-over message returns;
    // the next game starts once it has.
    if (m_p.ctrl.m_nEngineSides != 0) {
        ScheduleNextGame(1);
        return;
    }
    {
        // A pause asked for during the wait is carried out by the pause command that follows.
        std::lock_guard lock(g_csRequest);
        if (g_nCtrlEvent == kPauseLeagueRequest) return;
    }
    g_bLeagueRunning = 1;
    m_slotStartTick = platform::TickCount();
    const std::int32_t slot = m_schedule.At(m_round, m_game);
    const int n = static_cast<int>(m_players.size());
    m_black = SlotBlack(slot);
    m_red = SlotRed(slot);
    if (m_black == m_red || m_black == n || m_red == n) {
        m_live = true;
        if (SlotBlack(m_schedule.At(m_round, 0)) == SlotRed(m_schedule.At(m_round, 0))) {
            // A dropped points-pairing round passes slot by slot without results.
            AdvanceCounters();
            GoOn();
            return;
        }
        if (m_game == 0 && !Report(RoundHeader(*m_layout, m_cycle, m_round))) return;
        int result = kNoResult;
        const std::int32_t before = m_game > 0 ? m_schedule.At(m_round, m_game - 1) : 0;
        const bool bye = n % 2 != 0 && m_game > 0 && SlotRed(before) != SlotBlack(before);
        if (bye && (m_black == n || m_red == n)) {
            CPlayer& winner = m_players[m_black == n ? m_red : m_black];
            ++winner.m_nWins;
            winner.m_nScore += 2;
            result = m_black == n ? kRedWins : kBlackWins;
            const LeagueTimes times =
                EstimateTimes(platform::TickCount() - m_slotStartTick, m_carriedMs, m_cycle, m_round, m_game,
                              m_schedule.RoundsPerCycle(), m_schedule.GamesPerRound(), m_total);
            if (!Report(ByeLine(*m_layout, times.elapsed, m_red, m_black, n, result, LastComment()))) return;
        }
        g_nGameResult = result;
        m_resultsOfSlots[static_cast<std::size_t>(m_played)] = result;
        if (m_game + 1 == m_schedule.GamesPerRound() && !Report(Standings(*m_layout, m_players))) return;
        AdvanceCounters();
        GoOn();
        return;
    }
    m_live = true;
    if (m_game == 0 && !Report(RoundHeader(*m_layout, m_cycle, m_round))) return;
    StartSlotGame(m_black, m_red);
}

bool LeagueRunner::StartSlotGame(int black, int red) {
    CEngineCtrl& ctrl = m_p.ctrl;
    ctrl.ChangePlayers([&](std::array<CPlayer, 2>& cur) {
        cur[0].CopyFrom(m_players[black]);
        cur[1].CopyFrom(m_players[red]);
        for (CPlayer& p : cur) {
            p.m_strPath = Trimmed(p.m_strPath);
            p.m_strName = Trimmed(p.m_strName);
        }
    });
    m_gameName = GameBaseName(m_players[red].m_strName, m_players[black].m_strName, m_cycle + 1, OpeningNumber());
    m_gamePath = m_folder + m_gameName + ".pgn";
    m_logPath = m_folder + m_gameName + ".htm";
    if (m_p.services.startGame) m_p.services.startGame(m_gamePath);

    m_p.game.Clear();
    const int result = LoadLeagueGame();
    g_nGameResult = result;
    if (!m_live && result != kNoResult) {
        // Finished before: booked from its file, no engine started.
        AdvanceCounters();
        GoOn();
        return true;
    }
    if (!m_live) {
        m_live = true;
    } else {
        SetPosition(m_openings.empty() ? kStartFen : m_openings[m_opening].c_str(), &m_p.game);
        m_p.game.m_nLastPly = m_p.game.m_nPly;
    }
    if (ctrl.m_bLog) ctrl.OpenLog(m_logPath, m_live ? 1 : 0);
    if (!LoadEngines()) return false;
    if ((ctrl.m_nRunning & 3) == 3) {
        const int side = m_p.game.m_nSide;
        ArmSearchTimer(side);
        if (m_p.services.showTimeControl)
            m_p.services.showTimeControl(m_p.clocks.ShowTimeControl(GoPosition{m_p.game.m_nLastPly, side}));
        m_gameInProgress = true;
        g_nCtrlState = kStateIdle;
        g_nDrawResign = 0;
        m_p.clocks.m_bRestart = 1;
        ctrl.m_nEngineSides = SIDE_BOTH;
        // Cleared last: while a result stands the control thread keeps itself paused, so it
        // cannot take back the engine sides set above.
        g_nGameResult = kNoResult;
        m_p.clocks.StartClock(SideIndex(side));
        return true;
    }
    const int running = ctrl.m_nRunning & 3;
    g_nGameResult = running == 0 ? RESULT_DRAW : running == 1 ? RESULT_BLACKWIN : RESULT_REDWIN;
    m_gameInProgress = true;
    GameOver(kAbnormalEnd);
    return false;
}

int LeagueRunner::LoadLeagueGame() {
    m_live = true;
    // A game read from its file starts from the league's clocks too; its header then gives the
    // time already used.
    ApplyTimeControl();
    if (!platform::IsRegularFile(m_gamePath)) return kNoResult;
    CChessRecord& header = m_header;
    const std::optional<std::string> bytes = ReadWholeFile(m_gamePath);
    if (!bytes || !header.ReadRecord(m_p.game, *bytes, m_gamePath).ok) {
        // An unreadable record counts as absent: the game is played anew.
        m_p.game.Clear();
        return kNoResult;
    }
    m_live = false;
    m_p.game.m_nLastPly = m_p.game.m_nPly;
    m_p.clocks.SetClocksFromHeader(header.m_strBlackTime, header.m_strRedTime, header.m_strTimeControl);
    m_carriedMs += static_cast<std::uint32_t>(std::max(0, m_p.clocks.m_nUsed[0]) + std::max(0, m_p.clocks.m_nUsed[1]));
    if (m_settings.period) {
        CTimeCtrl& c = m_p.clocks;
        c.m_nTimeMode = TM_PERIODS;
        c.m_nIncrement = 0;
        const int length = m_settings.periodMinutes * 60000;
        c.m_nLeft[0] = c.m_nLeft[1] = length;
        for (int s = 0; s < 2; ++s) c.m_nUsed[s] = length > 0 ? c.m_nUsed[s] % length : c.m_nUsed[s];
        c.m_nPeriodMoves1 = c.m_nPeriodMoves2 = m_settings.periodMoves;
        c.m_nPeriodTime1 = c.m_nPeriodTime2 = length;
        // The time-loss test weighs the spent time against the base: both are the running
        // period's, not the whole game's.
        c.m_nBase[0] = c.m_nBase[1] = length;
        c.m_nSpentBlack = c.m_nUsed[0];
        c.m_nSpentRed = c.m_nUsed[1];
    } else if (m_p.clocks.m_nTimeMode == TM_BASE) {
        // Each side is credited one increment per move it made in the record.
        const int moves = m_p.game.m_nPly - 1;
        const int redFirst = m_p.game.m_nSide == SIDE_RED ? (moves % 2 == 0) : (moves % 2 != 0);
        const int redMoves = redFirst ? (moves + 1) / 2 : moves / 2;
        // Off the platform the base is what the time-loss test and the clock displays count down.
        CTimeCtrl& c = m_p.clocks;
        c.m_nLeft[1] += redMoves * c.m_nIncrement;
        c.m_nLeft[0] += (moves - redMoves) * c.m_nIncrement;
        c.m_nBase[1] += redMoves * c.m_nIncrement;
        c.m_nBase[0] += (moves - redMoves) * c.m_nIncrement;
    }
    if (m_p.services.adjustSearchLimits) m_p.services.adjustSearchLimits(m_p.clocks);
    const int result = header.m_nResult;
    if (result != kNoResult) BookResult(m_black, m_red, result, LastComment(), false);
    return result;
}

bool LeagueRunner::LoadEngines() {
    CEngineCtrl& ctrl = m_p.ctrl;
    if (m_p.services.showBusyWindow) m_p.services.showBusyWindow(true);
    ctrl.m_nEngineSides = 0;
    for (int side : {SIDE_BLACK, SIDE_RED}) {
        const CPlayer player = ctrl.m_cur[SideIndex(side)];
        int index = -1;
        const int loaded = ctrl.LoadEngine(side, player.m_nProtocol, player.m_strPath, &index);
        if (Quitting()) {
            // Closed while the engine loaded (the load dispatches messages): the set-up stops
            // without a word, and the league's files stand as they are for the next session.
            if (m_p.services.showBusyWindow) m_p.services.showBusyWindow(false);
            UnloadEngines();
            return false;
        }
        if (loaded == 0) {
            if (m_p.services.showBusyWindow) m_p.services.showBusyWindow(false);
            platform::AskUser(platform::FormatText(kLoadFailed, player.m_strPath.c_str()), "", platform::Buttons::Ok,
                              platform::Icon::Question);
            UnloadEngines();
            AbortLeague(false);
            return false;
        }
    }
    if (m_p.services.showBusyWindow) m_p.services.showBusyWindow(false);
    if (m_p.services.showNewPosition) m_p.services.showNewPosition();
    if (m_p.services.setTitle) m_p.services.setTitle(m_gamePath);
    return true;
}

// As the control thread arms it for an engine that starts its turn: the league's engines play
// both sides.
void LeagueRunner::ArmSearchTimer(int sideToMove) {
    m_p.searchTimer.Stop();
    EngineSideTimerWords words;
    words.toggledSide = sideToMove;
    words.sideToMove = sideToMove;
    words.engineSides = SIDE_BOTH;
    if (const auto interval = EngineSideTimerInterval(words, m_p.clocks)) m_p.searchTimer.Start(*interval, m_p.clocks);
}

// ---- Game over ----

void LeagueRunner::GameOver(int code) {
    if (!m_running) return;
    EngineAccess::Hold hold(m_p.ctrl.m_access);
    const bool wasPlaying = m_gameInProgress;
    // A normal end with no league game on the board is a stale one: booking it would advance
    // the schedule a second time and start a second set-up.
    if (code == 0 && !wasPlaying) return;
    const int result = g_nGameResult;
    m_gameInProgress = false;
    if (!m_abort && result != kNoResult && wasPlaying) {
        StopClock();
        if (!WriteGame()) return;
        BookResult(m_black, m_red, result, LastComment(), true);
        UnloadEngines();
        m_p.clocks.m_nUsed[0] = m_p.clocks.m_nUsed[1] = 0;
        m_p.clocks.m_nGameTime = 0;
        m_p.clocks.m_nOverTime = 0;
    }
    if (code == 0 && !m_abort) {
        if (result != kNoResult) AdvanceCounters();
        GoOn();
        return;
    }
    AbortLeague(wasPlaying);
}

void LeagueRunner::BookResult(int black, int red, int result, const std::string& comment, bool played) {
    const CPlayer blackBefore = m_players[black], redBefore = m_players[red];
    UpdateElo(m_players[black], m_players[red], result);
    if (!played) {
        // A game taken from its file was rated when it was played: the engine list the league's
        // players came from holds that rating already. It counts in the standings only.
        m_players[black].m_nElo = blackBefore.m_nElo;
        m_players[red].m_nElo = redBefore.m_nElo;
    }
    const LeagueTimes times = EstimateTimes(platform::TickCount() - m_slotStartTick, m_carriedMs, m_cycle, m_round,
                                            m_game, m_schedule.RoundsPerCycle(), m_schedule.GamesPerRound(), m_total);
    Report(ResultLine(*m_layout, times.elapsed, red, black, result, comment));
    if (m_game + 1 == m_schedule.GamesPerRound()) Report(Standings(*m_layout, m_players));
    m_resultsOfSlots[static_cast<std::size_t>(m_played)] = result;
    Changed();
    if (!played) return;
    CEngineCtrl& ctrl = m_p.ctrl;
    if ((ctrl.m_nRunning & 3) == 3) {
        ctrl.ChangeEngineList([&](CEngineCtrl::EngineListWords list) {
            const int blackEntry = ctrl.FindEngine(Trimmed(m_players[black].m_strUniqueName), 0);
            const int redEntry = ctrl.FindEngine(Trimmed(m_players[red].m_strUniqueName), 0);
            // An entry that is found is rated even when its opponent's is gone from the list:
            // the opponent then counts with its rating from before the game.
            CPlayer blackStandIn = blackBefore, redStandIn = redBefore;
            CPlayer& blackRated = blackEntry >= 0 ? list.players[blackEntry] : blackStandIn;
            CPlayer& redRated = redEntry >= 0 ? list.players[redEntry] : redStandIn;
            if (blackEntry >= 0 || redEntry >= 0) UpdateElo(blackRated, redRated, result);
        });
    }
    if (m_p.services.showResult) {
        ResultNotice notice;
        notice.pairing = m_gameName;
        notice.verdict = comment;
        notice.times = FormatTimeSpan(kElapsedText, times.elapsed) + FormatTimeSpan(kRemainingText, times.remaining);
        m_p.services.showResult(notice);
    }
}

LeagueGameHeader LeagueRunner::CurrentGameHeader() const {
    LeagueGameHeader h;
    h.event = m_settings.event;
    h.site = m_settings.site;
    h.date = Today();
    h.cycle = m_cycle;
    h.round = m_round;
    h.slot = m_game;
    h.redPath = Trimmed(m_players[m_red].m_strPath);
    h.blackPath = Trimmed(m_players[m_black].m_strPath);
    h.redName = Trimmed(m_players[m_red].m_strName);
    h.blackName = Trimmed(m_players[m_black].m_strName);
    h.timeControl = Info().timeControl;
    h.redUsedMs = m_p.clocks.m_nUsed[1];
    h.blackUsedMs = m_p.clocks.m_nUsed[0];
    return h;
}

bool LeagueRunner::WriteGame() {
    CChessRecord& header = m_header;
    FillLeagueHeader(header, CurrentGameHeader());
    header.m_nResult = g_nGameResult;
    std::string bytes;
    std::string error;
    if (!header.WriteRecord(m_p.game, bytes, m_gamePath, false, true) || !WriteWholeFile(m_gamePath, bytes, &error)) {
        // Nothing counts as played that was not saved: the league stops and a resumption plays
        // the game again.
        Fail(platform::FormatText(kCannotCreate, m_gamePath.c_str()));
        AbortLeague(false);
        return false;
    }
    return true;
}

void LeagueRunner::AdvanceCounters() {
    ++m_played;
    if (++m_game < m_schedule.GamesPerRound()) return;
    m_game = 0;
    if (++m_round >= m_schedule.RoundsPerCycle()) {
        m_round = 0;
        ++m_cycle;
    }
    if (static_cast<ScheduleMode>(m_settings.mode) == ScheduleMode::PointsPairing) {
        std::vector<int> scores;
        for (const CPlayer& p : m_players) scores.push_back(p.m_nScore);
        m_schedule.MakePointsRound(m_round, static_cast<int>(m_players.size()), m_settings.cycles, m_settings.maxRounds,
                                   m_cycle, scores);
    }
}

void LeagueRunner::GoOn() {
    if (!m_running) return;
    if (m_played < m_total) {
        MoveToNextOpening();
        // The pane shows the opening of the game to come.
        Changed();
        ScheduleNextGame(m_settings.pauseMinutes * 60000);
        return;
    }
    if (!m_openings.empty() && m_orderPos + 1 < m_openings.size()) {
        // The next opening pass: standings and ratings carry on.
        MoveToNextOpening();
        m_carriedMs = 0;
        m_cycle = 0;
        m_total = BuildSchedule();
        if (!BeginPass()) return;
        ScheduleNextGame(0);
        return;
    }
    EndLeague();
}

void LeagueRunner::MoveToNextOpening() {
    ++m_orderPos;
    // An order shorter than the league reads (more openings than slots, not a whole multiple)
    // starts again at its first entry.
    if (!m_order.empty()) m_opening = m_order[m_orderPos % m_order.size()];
}

void LeagueRunner::ScheduleNextGame(int delayMs) {
    if (m_pauseTimer) m_timers.Kill(m_pauseTimer);
    m_pauseTimer = m_timers.StartOneShot(std::chrono::milliseconds(std::max(delayMs, 0)),
                                         [this] { platform::MainBus().Post(this, platform::UM_LEAGUE_NEXTGAME); });
}

// ---- Ending ----

void LeagueRunner::EndLeague() {
    // Also after a last slot taken from its file: a resumed league's report ends complete.
    Report(FinalResult(*m_layout, m_players));
    SetParticipantK();
    m_p.ctrl.SaveEngineList();
    RestoreLog();
    m_report.Close();
    m_running = false;
    g_bLeagueRunning = 0;
    GiveBackUserPlay();
    Changed();
    if (m_p.services.openReport) m_p.services.openReport(m_reportPath);
    if (m_settings.shutDown && m_p.services.shutDownComputer) m_p.services.shutDownComputer();
}

void LeagueRunner::AbortLeague(bool writeGame) {
    StopClock();
    if (writeGame) WriteUnfinishedGame();
    if (m_report.IsOpen()) m_report.Append(kLeagueAborted);
    m_report.Close();
    UnloadEngines();
    m_p.ctrl.SaveEngineList();
    RestoreLog();
    g_nCtrlState = kStateIdle;
    m_running = false;
    m_gameInProgress = false;
    m_abort = false;
    g_bLeagueRunning = 0;
    GiveBackUserPlay();
    Changed();
}

void LeagueRunner::TakeUserPlay() {
    if (m_user.taken) return;
    const CEngineCtrl& ctrl = m_p.ctrl;
    const CTimeCtrl& c = m_p.clocks;
    m_user.taken = true;
    for (int s = 0; s < 2; ++s) {
        m_user.players[s] = ctrl.CurrentPlayer(s);
        m_user.engineLoaded[s] = ctrl.IsEngineLoaded(s);
    }
    m_user.timeMode = c.m_nTimeMode;
    m_user.depth = c.m_nDepth;
    m_user.mateDepth = c.m_nMateDepth;
    m_user.nodes = c.m_nNodes;
    m_user.moveTime = c.m_nMoveTime;
    m_user.periodMoves1 = c.m_nPeriodMoves1;
    m_user.periodTime1 = c.m_nPeriodTime1;
    m_user.periodMoves2 = c.m_nPeriodMoves2;
    m_user.periodTime2 = c.m_nPeriodTime2;
    m_user.baseTime = c.m_nBaseTime;
    m_user.stepTime = c.m_nStepTime;
    m_user.byoTime = c.m_nByoTime;
    m_user.increment = c.m_nIncrement;
}

void LeagueRunner::GiveBackUserPlay() {
    if (!m_user.taken) return;
    m_user.taken = false;
    CTimeCtrl& c = m_p.clocks;
    c.m_nTimeMode = m_user.timeMode;
    c.m_nDepth = m_user.depth;
    c.m_nMateDepth = m_user.mateDepth;
    c.m_nNodes = m_user.nodes;
    c.m_nMoveTime = m_user.moveTime;
    c.m_nPeriodMoves1 = m_user.periodMoves1;
    c.m_nPeriodTime1 = m_user.periodTime1;
    c.m_nPeriodMoves2 = m_user.periodMoves2;
    c.m_nPeriodTime2 = m_user.periodTime2;
    c.m_nBaseTime = m_user.baseTime;
    c.m_nStepTime = m_user.stepTime;
    c.m_nByoTime = m_user.byoTime;
    c.m_nIncrement = m_user.increment;
    // The counters are the user's next game's; the displays go on showing the game on the board,
    // the league's last, until the user starts another.
    c.ResetGameClocks();
    c.HoldDisplays();
    if (m_p.services.showTimeControl)
        m_p.services.showTimeControl(c.ShowTimeControl(GoPosition{m_p.game.m_nLastPly, m_p.game.m_nSide}));

    // The engines the user had loaded come back, as the user's: with the user's threads and
    // rules, the league being over. Nobody plays until the user says so.
    CEngineCtrl& ctrl = m_p.ctrl;
    EngineAccess::Hold hold(ctrl.m_access);
    std::array<bool, 2> reloaded{};
    for (int s = 0; s < 2; ++s) {
        if (!m_user.engineLoaded[s]) continue;
        const CPlayer& player = m_user.players[s];
        const int state = g_nCtrlState;
        int index = -1;
        reloaded[s] = ctrl.LoadEngine(s ? SIDE_RED : SIDE_BLACK, player.m_nProtocol, player.m_strPath, &index) != 0;
        g_nCtrlState = state;
    }
    ctrl.m_nEngineSides = 0;
    ctrl.ChangePlayers([&](std::array<CPlayer, 2>& cur) {
        for (int s = 0; s < 2; ++s) {
            if (!reloaded[s]) {
                cur[s] = m_user.players[s];
                cur[s].m_nPipeIndex = -1;
                continue;
            }
            cur[s].m_nType = m_user.players[s].m_nType;
            cur[s].m_hIcon = m_user.players[s].m_hIcon;
        }
    });
}

void LeagueRunner::SetParticipantK() {
    m_p.ctrl.ChangeEngineList([&](CEngineCtrl::EngineListWords list) {
        for (const CPlayer& p : m_players) {
            const std::string name = Trimmed(p.m_strUniqueName);
            for (int i = 0; i < list.count; ++i)
                if (Trimmed(list.players[i].m_strUniqueName) == name && !name.empty()) list.players[i].m_nK = 10;
        }
    });
}

// ---- Helpers ----

void LeagueRunner::StopClock() {
    m_p.searchTimer.Stop();
    if (m_p.clocks.IsClockRunning()) m_p.clocks.StopClock(-1);
    m_p.clocks.UpdateDisplays();
}

void LeagueRunner::UnloadEngines() {
    m_p.ctrl.QuitEngine(SIDE_BLACK);
    m_p.ctrl.QuitEngine(SIDE_RED);
}

void LeagueRunner::RestoreLog() {
    m_p.ctrl.m_bLog = m_savedLog;
    if (m_savedLog) m_p.ctrl.OpenLog(m_p.ctrl.m_strLogFile, 1);
}

bool LeagueRunner::Report(const std::string& text) {
    if (m_report.Append(text)) return true;
    // A report that cannot be written stops the league: nothing more is counted unrecorded.
    Fail(platform::FormatText(kCannotCreate, m_reportPath.c_str()));
    if (m_running) AbortLeague(false);
    return false;
}

void LeagueRunner::Fail(const std::string& gbkMessage) {
    platform::AskUser(gbkMessage, "", platform::Buttons::Ok, platform::Icon::None);
}

std::string LeagueRunner::LastComment() const {
    const int last = m_p.game.m_nLastPly - 1;
    return last >= 0 ? std::string(VerdictOfComment(m_p.game.m_comments[last])) : std::string();
}

void LeagueRunner::Changed() {
    if (m_p.services.stateChanged) m_p.services.stateChanged();
}

std::string LeagueRunner::PairingRecordPath(int cycle, int round, int slot) const {
    if (cycle < 1 || round < 1 || slot < 1 || round > kMaxRounds || slot > kMaxSlots) return {};
    const std::int32_t entry = m_schedule.At(round - 1, slot - 1);
    const int n = static_cast<int>(m_players.size());
    const int red = SlotRed(entry), black = SlotBlack(entry);
    if (red == black || red >= n || black >= n) return {};
    int opening = 0;
    if (!m_order.empty()) {
        // The slot's place in the pass names its opening in the order.
        const std::size_t index = static_cast<std::size_t>(
            ((cycle - 1) * m_schedule.RoundsPerCycle() + (round - 1)) * m_schedule.GamesPerRound() + (slot - 1));
        const std::size_t passStart = m_orderPos >= static_cast<std::size_t>(m_played) ? m_orderPos - m_played : 0;
        opening = static_cast<int>(m_order[(passStart + index) % m_order.size()]) + 1;
    }
    return m_folder + GameBaseName(m_players[red].m_strName, m_players[black].m_strName, cycle, opening) + ".pgn";
}

LeagueSnapshot LeagueRunner::Snapshot() const {
    LeagueSnapshot s;
    s.running = m_running;
    s.info = Info();
    s.players = m_players;
    if (m_layout) {
        const int n = static_cast<int>(m_players.size());
        const bool pointsPairing = static_cast<ScheduleMode>(m_settings.mode) == ScheduleMode::PointsPairing;
        int index = 0;
        for (int c = 0; c < m_settings.cycles; ++c)
            for (int r = 0; r < m_schedule.RoundsPerCycle(); ++r) {
                // Points pairing pairs a round only when the round before is over.
                const bool paired = SlotRed(m_schedule.At(r, 0)) != SlotBlack(m_schedule.At(r, 0));
                for (int g = 0; g < m_schedule.GamesPerRound(); ++g, ++index) {
                    const std::string number = platform::FormatText("%d-%d-%d ", c + 1, r + 1, g + 1);
                    if (pointsPairing && !paired) {
                        s.slotLines.push_back({number + kUnpairedSlot, false});
                        continue;
                    }
                    const std::int32_t e = m_schedule.At(r, g);
                    const int red = SlotRed(e), black = SlotBlack(e);
                    if (red == black) continue;
                    const int result = index < static_cast<int>(m_resultsOfSlots.size()) ? m_resultsOfSlots[index] : 0;
                    s.slotLines.push_back({number + (red < n ? Trimmed(m_players[red].m_strName) : "--") + " ( " +
                                               ResultText(result) + " ) " +
                                               (black < n ? Trimmed(m_players[black].m_strName) : "--"),
                                           result != kNoResult});
                }
            }
        s.standings = Standings(*m_layout, m_players);
    }
    return s;
}

}  // namespace league
