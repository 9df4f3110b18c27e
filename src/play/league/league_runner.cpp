#include "play/league/league_runner.h"

#include <algorithm>
#include <ctime>
#include <random>

#include "base/ctrl_states.h"
#include "base/shared_words.h"
#include "core/fen.h"
#include "platform/format_text.h"
#include "platform/prompter.h"
#include "platform/ticks.h"
#include "platform/window_messages.h"
#include "play/league/league_ratings.h"
#include "play/league/league_texts.h"

namespace league {

namespace {

constexpr int kAbnormalEnd = 50;
constexpr int kPauseLeagueRequest = 10;  // the request word's "pause league"

int SideIndex(int side) { return side >> 5 & 1; }

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y.%m.%d", &local);
    return text;
}

}  // namespace

LeagueRunner::LeagueRunner(LeagueParts parts) : p_(std::move(parts)) {}

LeagueRunner::~LeagueRunner() {
    if (pauseTimer_) timers_.Kill(pauseTimer_);
}

platform::LResult LeagueRunner::OnMessage(platform::Message& message) {
    switch (message.id) {
        case platform::UM_LEAGUE_NEXTGAME:
            pauseTimer_ = 0;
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
    if (running_) return;
    LeagueSettings settings = ReadLeagueSettings(SettingFile(), p_.programFolder, std::time(nullptr));
    settings.engines = !players_.empty() ? static_cast<int>(players_.size()) : p_.ctrl.LeaguePlayerCount();
    if (!p_.services.askSettings || !p_.services.askSettings(settings)) return;
    std::vector<CPlayer> players = players_;
    if (players.empty() || Trimmed(players[0].m_strPath).empty()) players.clear();
    Start(settings, std::move(players));
}

void LeagueRunner::OpenLeagueFile() {
    if (running_) {
        if (p_.services.openReport && !reportPath_.empty()) p_.services.openReport(reportPath_);
        return;
    }
    LeagueSettings settings = ReadLeagueSettings(SettingFile(), p_.programFolder, std::time(nullptr));
    settings.maxRounds = 1;
    Start(settings, {});
}

void LeagueRunner::ChooseParticipants() {
    if (running_) return;
    std::vector<CPlayer> chosen;
    if (p_.services.chooseParticipants && p_.services.chooseParticipants(chosen)) {
        players_ = chosen;
        p_.ctrl.ChangeEngineList(
            [count = static_cast<int>(chosen.size())](CEngineCtrl::EngineListWords list) { list.leagueCount = count; });
    }
    Changed();
}

void LeagueRunner::PauseLeague() {
    if (!running_) return;
    EngineAccess::Hold hold(p_.ctrl.m_access);
    if (pauseTimer_) {
        timers_.Kill(pauseTimer_);
        pauseTimer_ = 0;
    }
    p_.ctrl.m_nEngineSides = 0;
    p_.ctrl.m_bAnalysis = 0;
    abort_ = true;
    GameOver(kAbnormalEnd);
}

// ---- Starting ----

void LeagueRunner::Start(const LeagueSettings& settings, std::vector<CPlayer> players) {
    if (players.empty()) {
        const int count = p_.ctrl.EngineCount();
        const std::array<CPlayer, CEngineCtrl::kMaxPlayers> list = p_.ctrl.EngineList();
        for (int i = 0; i < count; ++i)
            if (list[i].m_bLeague == 1) players.push_back(list[i]);
    }
    if (players.size() < 2 || players.size() > static_cast<std::size_t>(kMaxParticipants)) return;
    EngineAccess::Hold hold(p_.ctrl.m_access);
    settings_ = settings;
    players_ = std::move(players);
    StopClock();
    UnloadEngines();
    p_.ctrl.m_nEngineSides = 0;
    p_.clocks.m_nUsed[0] = p_.clocks.m_nUsed[1] = 0;
    p_.clocks.m_nGameTime = 0;
    savedLog_ = p_.ctrl.m_bLog;
    p_.ctrl.m_bLog = settings_.saveLog;
    p_.controller.autoDraw = settings_.autoDraw != 0;
    p_.controller.drawRound = settings_.drawRound;
    p_.controller.drawScore = settings_.drawScore;
    ApplyTimeControl();

    carriedMs_ = 0;
    root_ = settings_.leaguePath + kLeagueFolder;
    folder_ = root_ + ScheduleFolderName(static_cast<ScheduleMode>(settings_.mode));
    reportPath_ = folder_ + ReportFileName(static_cast<ScheduleMode>(settings_.mode));
    orderPath_ = folder_ + "rnd.txt";
    if (!MakeFolder(root_) || !MakeFolder(folder_) || !report_.Create(reportPath_)) {
        Fail(platform::FormatText(kCannotCreate, reportPath_.c_str()));
        reportPath_.clear();
        return;
    }
    openings_ = FileExists(settings_.openingsFile) ? ReadLinesUntilEmpty(settings_.openingsFile, kMaxOpenings)
                                                   : std::vector<std::string>{};
    const std::vector<long long> stored = FileExists(orderPath_) ? ReadOrderFile(orderPath_) : std::vector<long long>{};
    cycle_ = round_ = game_ = played_ = 0;
    for (CPlayer& p : players_) p.m_nWins = p.m_nDraws = p.m_nLosses = p.m_nScore = 0;
    total_ = BuildSchedule();
    if (total_ > kMaxSlotsPerPass || total_ <= 0) {
        report_.Close();
        Fail(kTooManyGames);
        return;
    }
    orderPos_ = 0;
    order_.clear();
    opening_ = 0;
    if (!openings_.empty()) {
        std::mt19937 random(static_cast<unsigned>(std::time(nullptr)));
        OpeningOrder made = MakeOpeningOrder(static_cast<int>(openings_.size()), total_, stored, random);
        order_ = std::move(made.order);
        std::string error;
        if (made.rewrite && !WriteWholeFile(orderPath_, OrderFileText(order_), &error)) {
            report_.Close();
            Fail(platform::FormatText(kCannotCreate, orderPath_.c_str()));
            return;
        }
        opening_ = order_[0];
    }
    if (!BeginPass()) return;
    running_ = true;
    NextGame();
}

int LeagueRunner::BuildSchedule() {
    const int n = static_cast<int>(players_.size());
    switch (static_cast<ScheduleMode>(settings_.mode)) {
        case ScheduleMode::PointsPairing: {
            std::vector<int> scores;
            for (const CPlayer& p : players_) scores.push_back(p.m_nScore);
            return schedule_.MakePointsRound(0, n, settings_.cycles, settings_.maxRounds, cycle_, scores);
        }
        case ScheduleMode::OneVsMany:
            return schedule_.MakeOneVsMany(n, settings_.cycles);
        default:
            return schedule_.MakeRoundRobin(n, settings_.cycles);
    }
}

LeagueInfo LeagueRunner::Info() const {
    LeagueInfo info;
    info.event = settings_.event;
    info.site = settings_.site;
    info.organiser = settings_.organiser;
    info.players = static_cast<int>(players_.size());
    info.threads = settings_.threadsIndex + 1;
    info.cycles = settings_.cycles;
    info.maxRounds = settings_.maxRounds;
    info.mode = static_cast<ScheduleMode>(settings_.mode);
    info.timeControl.period = settings_.period != 0;
    info.timeControl.periodMinutes = settings_.periodMinutes;
    info.timeControl.periodMoves = settings_.periodMoves;
    info.timeControl.baseMinutes = settings_.baseMinutes;
    info.timeControl.stepSeconds = settings_.stepSeconds;
    info.timeControl.byoSeconds = settings_.byoSeconds;
    info.timeControl.incrementSeconds = settings_.incrementSeconds;
    info.openingNumber = OpeningNumber();
    if (!openings_.empty()) info.openingFen = openings_[opening_];
    return info;
}

bool LeagueRunner::BeginPass() {
    layout_ = std::make_unique<ReportLayout>(players_, schedule_.GamesPerRound());
    cycle_ = round_ = game_ = played_ = 0;
    live_ = true;
    resultsOfSlots_.assign(static_cast<std::size_t>(total_), kNoResult);
    if (!Report(ReportHeader(Info(), players_, *layout_, schedule_))) return false;
    Changed();
    return true;
}

void LeagueRunner::ApplyTimeControl() {
    CTimeCtrl& c = p_.clocks;
    if (settings_.period) {
        c.m_nTimeMode = TM_PERIODS;
        c.m_nLeft[0] = c.m_nLeft[1] = settings_.periodMinutes * 60000;
        c.m_nPeriodTime1 = c.m_nPeriodTime2 = settings_.periodMinutes * 60000;
        c.m_nPeriodMoves1 = c.m_nPeriodMoves2 = c.m_nPeriodMoves = settings_.periodMoves;
    } else {
        c.m_nTimeMode = TM_BASE;
        c.m_nBaseTime = settings_.baseMinutes * 60000;
        c.m_nStepTime = settings_.stepSeconds * 1000;
        c.m_nByoTime = settings_.byoSeconds * 1000;
        c.m_nIncrement = settings_.incrementSeconds * 1000;
        c.m_nLeft[0] = c.m_nLeft[1] = c.m_nBase[0] = c.m_nBase[1] = c.m_nBaseTime;
    }
    if (p_.services.adjustSearchLimits) p_.services.adjustSearchLimits(c);
}

// ---- One slot ----

void LeagueRunner::NextGame() {
    // Loading the engines dispatches messages: a next-game message that arrives meanwhile, or
    // while the slot's game is played, would set up a second slot over this one.
    if (!running_ || settingUp_ || gameInProgress_) return;
    settingUp_ = true;
    // The control thread stays parked until the game is set up and its engines are loaded: it
    // plays the game from its first pass after that, with the engine sides set here.
    EngineAccess::Hold hold(p_.ctrl.m_access);
    // Waiting for the hold dispatches messages: a pause may have ended the league meanwhile.
    if (running_) SetUpNextSlot();
    settingUp_ = false;
}

void LeagueRunner::SetUpNextSlot() {
    // The control thread takes the engines off right after the game-over message returns;
    // the next game starts once it has.
    if (p_.ctrl.m_nEngineSides != 0) {
        ScheduleNextGame(1);
        return;
    }
    {
        // A pause asked for during the wait is carried out by the pause command that follows.
        std::lock_guard lock(g_csRequest);
        if (g_nCtrlEvent == kPauseLeagueRequest) return;
    }
    g_bLeagueRunning = 1;
    slotStartTick_ = platform::TickCount();
    const std::int32_t slot = schedule_.At(round_, game_);
    const int n = static_cast<int>(players_.size());
    black_ = SlotBlack(slot);
    red_ = SlotRed(slot);
    if (black_ == red_ || black_ == n || red_ == n) {
        live_ = true;
        if (SlotBlack(schedule_.At(round_, 0)) == SlotRed(schedule_.At(round_, 0))) {
            // A dropped points-pairing round passes slot by slot without results.
            AdvanceCounters();
            GoOn();
            return;
        }
        if (game_ == 0 && !Report(RoundHeader(*layout_, cycle_, round_))) return;
        int result = kNoResult;
        const std::int32_t before = game_ > 0 ? schedule_.At(round_, game_ - 1) : 0;
        const bool bye = n % 2 != 0 && game_ > 0 && SlotRed(before) != SlotBlack(before);
        if (bye && (black_ == n || red_ == n)) {
            CPlayer& winner = players_[black_ == n ? red_ : black_];
            ++winner.m_nWins;
            winner.m_nScore += 2;
            result = black_ == n ? kRedWins : kBlackWins;
            const LeagueTimes times =
                EstimateTimes(platform::TickCount() - slotStartTick_, carriedMs_, cycle_, round_, game_,
                              schedule_.RoundsPerCycle(), schedule_.GamesPerRound(), total_);
            if (!Report(ByeLine(*layout_, times.elapsed, red_, black_, n, result, LastComment()))) return;
        }
        g_nGameResult = result;
        resultsOfSlots_[static_cast<std::size_t>(played_)] = result;
        if (game_ + 1 == schedule_.GamesPerRound() && !Report(Standings(*layout_, players_))) return;
        AdvanceCounters();
        GoOn();
        return;
    }
    live_ = true;
    if (game_ == 0 && !Report(RoundHeader(*layout_, cycle_, round_))) return;
    StartSlotGame(black_, red_);
}

bool LeagueRunner::StartSlotGame(int black, int red) {
    CEngineCtrl& ctrl = p_.ctrl;
    ctrl.ChangePlayers([&](std::array<CPlayer, 2>& cur) {
        cur[0].CopyFrom(players_[black]);
        cur[1].CopyFrom(players_[red]);
        for (CPlayer& p : cur) {
            p.m_strPath = Trimmed(p.m_strPath);
            p.m_strName = Trimmed(p.m_strName);
        }
    });
    gameName_ = GameBaseName(players_[red].m_strName, players_[black].m_strName, cycle_ + 1, OpeningNumber());
    gamePath_ = folder_ + gameName_ + ".pgn";
    logPath_ = folder_ + gameName_ + ".htm";

    p_.game.Clear();
    const int result = LoadLeagueGame();
    g_nGameResult = result;
    if (!live_ && result != kNoResult) {
        // Finished before: booked from its file, no engine started.
        AdvanceCounters();
        GoOn();
        return true;
    }
    if (!live_) {
        live_ = true;
    } else {
        SetPosition(openings_.empty() ? kStartFen : openings_[opening_].c_str(), &p_.game);
        p_.game.m_nLastPly = p_.game.m_nPly;
        p_.clocks.m_nLeft[0] = p_.clocks.m_nLeft[1] = p_.clocks.m_nBaseTime;
        p_.clocks.m_nUsed[0] = p_.clocks.m_nUsed[1] = 0;
    }
    if (ctrl.m_bLog) ctrl.OpenLog(logPath_, live_ ? 1 : 0);
    if (!LoadEngines()) return false;
    if ((ctrl.m_nRunning & 3) == 3) {
        const int side = p_.game.m_nSide;
        if (p_.services.startSearchTimer) p_.services.startSearchTimer(side);
        gameInProgress_ = true;
        g_nCtrlState = kStateIdle;
        g_nDrawResign = 0;
        p_.clocks.m_bRestart = 1;
        ctrl.m_nEngineSides = 48;
        // Cleared last: while a result stands the control thread keeps itself paused, so it
        // cannot take back the engine sides set above.
        g_nGameResult = kNoResult;
        p_.clocks.StartClock(SideIndex(side));
        return true;
    }
    const int running = ctrl.m_nRunning & 3;
    g_nGameResult = running == 0 ? RESULT_DRAW : running == 1 ? RESULT_BLACKWIN : RESULT_REDWIN;
    gameInProgress_ = true;
    GameOver(kAbnormalEnd);
    return false;
}

int LeagueRunner::LoadLeagueGame() {
    live_ = true;
    p_.clocks.m_nUsed[0] = p_.clocks.m_nUsed[1] = 0;
    if (!FileExists(gamePath_)) {
        ApplyTimeControl();
        return kNoResult;
    }
    CChessRecord& header = header_;
    const std::optional<std::string> bytes = ReadWholeFile(gamePath_);
    if (!bytes || !header.ReadRecord(p_.game, *bytes, gamePath_).ok) {
        // An unreadable record counts as absent: the game is played anew.
        p_.game.Clear();
        ApplyTimeControl();
        return kNoResult;
    }
    live_ = false;
    p_.game.m_nLastPly = p_.game.m_nPly;
    p_.clocks.SetClocksFromHeader(header.m_strBlackTime, header.m_strRedTime, header.m_strTimeControl);
    carriedMs_ += static_cast<std::uint32_t>(std::max(0, p_.clocks.m_nUsed[0]) + std::max(0, p_.clocks.m_nUsed[1]));
    if (settings_.period) {
        CTimeCtrl& c = p_.clocks;
        c.m_nTimeMode = TM_PERIODS;
        c.m_nIncrement = 0;
        const int length = settings_.periodMinutes * 60000;
        c.m_nLeft[0] = c.m_nLeft[1] = length;
        for (int s = 0; s < 2; ++s) c.m_nUsed[s] = length > 0 ? c.m_nUsed[s] % length : c.m_nUsed[s];
        c.m_nPeriodMoves1 = c.m_nPeriodMoves2 = settings_.periodMoves;
        c.m_nPeriodTime1 = c.m_nPeriodTime2 = length;
    } else if (p_.clocks.m_nTimeMode == TM_BASE) {
        // Each side is credited one increment per move it made in the record.
        const int moves = p_.game.m_nPly - 1;
        const int redFirst = p_.game.m_nSide == SIDE_RED ? (moves % 2 == 0) : (moves % 2 != 0);
        const int redMoves = redFirst ? (moves + 1) / 2 : moves / 2;
        p_.clocks.m_nLeft[1] += redMoves * p_.clocks.m_nIncrement;
        p_.clocks.m_nLeft[0] += (moves - redMoves) * p_.clocks.m_nIncrement;
    }
    if (p_.services.adjustSearchLimits) p_.services.adjustSearchLimits(p_.clocks);
    const int result = header.m_nResult;
    if (result != kNoResult) BookResult(black_, red_, result, LastComment(), false);
    return result;
}

bool LeagueRunner::LoadEngines() {
    CEngineCtrl& ctrl = p_.ctrl;
    if (p_.services.showBusyWindow) p_.services.showBusyWindow(true);
    ctrl.m_nEngineSides = 0;
    for (int side : {SIDE_BLACK, SIDE_RED}) {
        const CPlayer player = ctrl.m_cur[SideIndex(side)];
        int index = -1;
        if (ctrl.LoadEngine(side, player.m_nProtocol, player.m_strPath, &index) == 0) {
            if (p_.services.showBusyWindow) p_.services.showBusyWindow(false);
            platform::AskUser(platform::FormatText(kLoadFailed, player.m_strPath.c_str()), "", platform::Buttons::Ok,
                              platform::Icon::Question);
            UnloadEngines();
            AbortLeague(false);
            return false;
        }
    }
    if (p_.services.showBusyWindow) p_.services.showBusyWindow(false);
    if (p_.services.showNewPosition) p_.services.showNewPosition();
    if (p_.services.setTitle) p_.services.setTitle(gamePath_);
    return true;
}

// ---- Game over ----

void LeagueRunner::GameOver(int code) {
    if (!running_) return;
    EngineAccess::Hold hold(p_.ctrl.m_access);
    const bool wasPlaying = gameInProgress_;
    // A normal end with no league game on the board is a stale one: booking it would advance
    // the schedule a second time and start a second set-up.
    if (code == 0 && !wasPlaying) return;
    const int result = g_nGameResult;
    gameInProgress_ = false;
    if (!abort_ && result != kNoResult && wasPlaying) {
        StopClock();
        if (!WriteGame()) return;
        BookResult(black_, red_, result, LastComment(), true);
        UnloadEngines();
        p_.clocks.m_nUsed[0] = p_.clocks.m_nUsed[1] = 0;
        p_.clocks.m_nGameTime = 0;
        p_.clocks.m_nOverTime = 0;
    }
    if (code == 0 && !abort_) {
        if (result != kNoResult) AdvanceCounters();
        GoOn();
        return;
    }
    AbortLeague(wasPlaying);
}

void LeagueRunner::BookResult(int black, int red, int result, const std::string& comment, bool played) {
    UpdateElo(players_[black], players_[red], result);
    const LeagueTimes times = EstimateTimes(platform::TickCount() - slotStartTick_, carriedMs_, cycle_, round_, game_,
                                            schedule_.RoundsPerCycle(), schedule_.GamesPerRound(), total_);
    Report(ResultLine(*layout_, times.elapsed, red, black, result, comment));
    if (game_ + 1 == schedule_.GamesPerRound()) Report(Standings(*layout_, players_));
    resultsOfSlots_[static_cast<std::size_t>(played_)] = result;
    Changed();
    if (!played) return;
    CEngineCtrl& ctrl = p_.ctrl;
    if ((ctrl.m_nRunning & 3) == 3) {
        ctrl.ChangeEngineList([&](CEngineCtrl::EngineListWords list) {
            const int blackEntry = ctrl.FindEngine(Trimmed(players_[black].m_strUniqueName), 0);
            const int redEntry = ctrl.FindEngine(Trimmed(players_[red].m_strUniqueName), 0);
            if (blackEntry >= 0 && redEntry >= 0) UpdateElo(list.players[blackEntry], list.players[redEntry], result);
        });
    }
    if (p_.services.showResult) {
        ResultNotice notice;
        notice.pairing = gameName_;
        notice.verdict = comment;
        notice.times = FormatTimeSpan(kElapsedText, times.elapsed) + FormatTimeSpan(kRemainingText, times.remaining);
        p_.services.showResult(notice);
    }
}

bool LeagueRunner::WriteGame() {
    LeagueGameHeader h;
    h.event = settings_.event;
    h.site = settings_.site;
    h.date = Today();
    h.cycle = cycle_;
    h.round = round_;
    h.slot = game_;
    h.redPath = Trimmed(players_[red_].m_strPath);
    h.blackPath = Trimmed(players_[black_].m_strPath);
    h.redName = Trimmed(players_[red_].m_strName);
    h.blackName = Trimmed(players_[black_].m_strName);
    h.timeControl = Info().timeControl;
    h.redUsedMs = p_.clocks.m_nUsed[1];
    h.blackUsedMs = p_.clocks.m_nUsed[0];
    CChessRecord& header = header_;
    FillLeagueHeader(header, h);
    header.m_nResult = g_nGameResult;
    std::string bytes;
    std::string error;
    if (!header.WriteRecord(p_.game, bytes, gamePath_, false, true) || !WriteWholeFile(gamePath_, bytes, &error)) {
        // Nothing counts as played that was not saved: the league stops and a resumption plays
        // the game again.
        Fail(platform::FormatText(kCannotCreate, gamePath_.c_str()));
        AbortLeague(false);
        return false;
    }
    return true;
}

void LeagueRunner::AdvanceCounters() {
    ++played_;
    if (++game_ < schedule_.GamesPerRound()) return;
    game_ = 0;
    if (++round_ >= schedule_.RoundsPerCycle()) {
        round_ = 0;
        ++cycle_;
    }
    if (static_cast<ScheduleMode>(settings_.mode) == ScheduleMode::PointsPairing) {
        std::vector<int> scores;
        for (const CPlayer& p : players_) scores.push_back(p.m_nScore);
        schedule_.MakePointsRound(round_, static_cast<int>(players_.size()), settings_.cycles, settings_.maxRounds,
                                  cycle_, scores);
    }
}

void LeagueRunner::GoOn() {
    if (!running_) return;
    if (played_ < total_) {
        MoveToNextOpening();
        ScheduleNextGame(settings_.pauseMinutes * 60000);
        return;
    }
    if (!openings_.empty() && orderPos_ + 1 < openings_.size()) {
        // The next opening pass: standings and ratings carry on.
        MoveToNextOpening();
        carriedMs_ = 0;
        cycle_ = 0;
        total_ = BuildSchedule();
        if (!BeginPass()) return;
        ScheduleNextGame(0);
        return;
    }
    EndLeague();
}

void LeagueRunner::MoveToNextOpening() {
    ++orderPos_;
    // An order shorter than the league reads (more openings than slots, not a whole multiple)
    // starts again at its first entry.
    if (!order_.empty()) opening_ = order_[orderPos_ % order_.size()];
}

void LeagueRunner::ScheduleNextGame(int delayMs) {
    if (pauseTimer_) timers_.Kill(pauseTimer_);
    pauseTimer_ = timers_.StartOneShot(std::chrono::milliseconds(std::max(delayMs, 0)),
                                       [this] { platform::MainBus().Post(this, platform::UM_LEAGUE_NEXTGAME); });
}

// ---- Ending ----

void LeagueRunner::EndLeague() {
    // Also after a last slot taken from its file: a resumed league's report ends complete.
    Report(FinalResult(*layout_, players_));
    SetParticipantK();
    p_.ctrl.SaveEngineList();
    RestoreLog();
    report_.Close();
    running_ = false;
    g_bLeagueRunning = 0;
    Changed();
    if (p_.services.openReport) p_.services.openReport(reportPath_);
    if (settings_.shutDown && p_.services.shutDownComputer) p_.services.shutDownComputer();
}

void LeagueRunner::AbortLeague(bool writeGame) {
    StopClock();
    if (writeGame && !gamePath_.empty()) {
        LeagueGameHeader h;
        std::string bytes, error;
        CChessRecord& header = header_;
        h.event = settings_.event;
        h.site = settings_.site;
        h.date = Today();
        h.cycle = cycle_;
        h.round = round_;
        h.slot = game_;
        h.redPath = Trimmed(players_[red_].m_strPath);
        h.blackPath = Trimmed(players_[black_].m_strPath);
        h.redName = Trimmed(players_[red_].m_strName);
        h.blackName = Trimmed(players_[black_].m_strName);
        h.timeControl = Info().timeControl;
        h.redUsedMs = p_.clocks.m_nUsed[1];
        h.blackUsedMs = p_.clocks.m_nUsed[0];
        FillLeagueHeader(header, h);
        header.m_nResult = kNoResult;
        if (header.WriteRecord(p_.game, bytes, gamePath_, false, true)) WriteWholeFile(gamePath_, bytes, &error);
    }
    if (report_.IsOpen()) report_.Append(kLeagueAborted);
    report_.Close();
    UnloadEngines();
    p_.ctrl.SaveEngineList();
    RestoreLog();
    g_nCtrlState = kStateIdle;
    running_ = false;
    gameInProgress_ = false;
    abort_ = false;
    g_bLeagueRunning = 0;
    Changed();
}

void LeagueRunner::SetParticipantK() {
    p_.ctrl.ChangeEngineList([&](CEngineCtrl::EngineListWords list) {
        for (const CPlayer& p : players_) {
            const std::string name = Trimmed(p.m_strUniqueName);
            for (int i = 0; i < list.count; ++i)
                if (Trimmed(list.players[i].m_strUniqueName) == name && !name.empty()) list.players[i].m_nK = 10;
        }
    });
}

// ---- Helpers ----

void LeagueRunner::StopClock() {
    if (p_.clocks.IsClockRunning()) p_.clocks.StopClock(-1);
    p_.clocks.UpdateDisplays();
}

void LeagueRunner::UnloadEngines() {
    p_.ctrl.QuitEngine(SIDE_BLACK);
    p_.ctrl.QuitEngine(SIDE_RED);
}

void LeagueRunner::RestoreLog() {
    p_.ctrl.m_bLog = savedLog_;
    if (savedLog_) p_.ctrl.OpenLog(p_.ctrl.m_strLogFile, 1);
}

bool LeagueRunner::Report(const std::string& text) {
    if (report_.Append(text)) return true;
    // A report that cannot be written stops the league: nothing more is counted unrecorded.
    Fail(platform::FormatText(kCannotCreate, reportPath_.c_str()));
    if (running_) AbortLeague(false);
    return false;
}

void LeagueRunner::Fail(const std::string& gbkMessage) {
    platform::AskUser(gbkMessage, "", platform::Buttons::Ok, platform::Icon::None);
}

std::string LeagueRunner::LastComment() const {
    const int last = p_.game.m_nLastPly - 1;
    return last >= 0 ? p_.game.m_comments[last] : std::string();
}

void LeagueRunner::Changed() {
    if (p_.services.stateChanged) p_.services.stateChanged();
}

std::string LeagueRunner::PairingRecordPath(int cycle, int round, int slot) const {
    if (cycle < 1 || round < 1 || slot < 1 || round > kMaxRounds || slot > kMaxSlots) return {};
    const std::int32_t entry = schedule_.At(round - 1, slot - 1);
    const int n = static_cast<int>(players_.size());
    const int red = SlotRed(entry), black = SlotBlack(entry);
    if (red == black || red >= n || black >= n) return {};
    int opening = 0;
    if (!order_.empty()) {
        // The slot's place in the pass names its opening in the order.
        const std::size_t index = static_cast<std::size_t>(
            ((cycle - 1) * schedule_.RoundsPerCycle() + (round - 1)) * schedule_.GamesPerRound() + (slot - 1));
        const std::size_t passStart = orderPos_ >= static_cast<std::size_t>(played_) ? orderPos_ - played_ : 0;
        opening = static_cast<int>(order_[(passStart + index) % order_.size()]) + 1;
    }
    return folder_ + GameBaseName(players_[red].m_strName, players_[black].m_strName, cycle, opening) + ".pgn";
}

LeagueSnapshot LeagueRunner::Snapshot() const {
    LeagueSnapshot s;
    s.running = running_;
    s.info = Info();
    s.players = players_;
    if (layout_) {
        const int n = static_cast<int>(players_.size());
        int index = 0;
        for (int c = 0; c < settings_.cycles; ++c)
            for (int r = 0; r < schedule_.RoundsPerCycle(); ++r)
                for (int g = 0; g < schedule_.GamesPerRound(); ++g, ++index) {
                    const std::int32_t e = schedule_.At(r, g);
                    const int red = SlotRed(e), black = SlotBlack(e);
                    if (red == black) continue;
                    const int result = index < static_cast<int>(resultsOfSlots_.size()) ? resultsOfSlots_[index] : 0;
                    s.slotLines.push_back(platform::FormatText("%d-%d-%d ", c + 1, r + 1, g + 1) +
                                          (red < n ? Trimmed(players_[red].m_strName) : "--") + " ( " +
                                          ResultText(result) + " ) " +
                                          (black < n ? Trimmed(players_[black].m_strName) : "--"));
                }
        s.standings = Standings(*layout_, players_);
    }
    return s;
}

}  // namespace league
