#include "app/chess_doc.h"

#include "app/frame_options.h"
#include "app/last_position.h"
#include "base/ctrl_states.h"
#include "base/program_folder.h"
#include "base/request_codes.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "clock/rule_settings.h"
#include "control/link_words.h"
#include "core/fen.h"
#include "core/records/record.h"
#include "engine/engine_output.h"
#include "engine/option_command.h"
#include "link/conn_scheme.h"
#include "link/link_state.h"
#include "link/platform_identification.h"
#include "online/platform_send.h"
#include "platform/format_text.h"
#include "platform/messages.h"
#include "platform/prompter.h"
#include "platform/safe_file_writer.h"
#include "platform/ticks.h"
#include "platform/window_messages.h"

#include <algorithm>
#include <chrono>
#include <iterator>

CChessDoc* g_pDoc = nullptr;

namespace {

// The rules and book settings a game plays under are the program's, whatever game it holds.
void CopyPlaySettings(const CChessGame& from, CChessGame& to) {
    to.m_bookSet = from.m_bookSet;
    to.m_nRuleSet = from.m_nRuleSet;
    to.m_bAutoRule = from.m_bAutoRule;
    to.m_bPauseVynMove = from.m_bPauseVynMove;
    to.m_bPauseNetVynMove = from.m_bPauseNetVynMove;
}

}  // namespace

CChessDoc::CChessDoc(Windows windows, const std::string& autoSaveFolder, EngineServices engineServices,
                     play::PlayNeighbours* neighbours)
    : m_game(std::make_unique<CChessGame>()),
      m_clocks([](const char* section, const char* key, int fallback) {
          return SettingFile().ReadSettingInt(section, key, fallback);
      }),
      m_sounds(ProgramFolder()),
      m_saver(autoSaveFolder),
      m_frame(windows.control.frame),
      m_view(windows.control.view),
      m_bookPanes{windows.play.bookMoves, windows.play.auxBook},
      m_windows(windows.document),
      m_link(windows.control.link),
      m_shared("ShareMem Data Mutex", "ShareMem Data Mapping", 65536) {
    m_clocks.LoadSearchMode();
    m_bookNeighbours.announceCloudQuery = windows.control.announceCloudQuery;
    m_bookNeighbours.dropCloudQuery = windows.control.dropCloudQuery;
    engineServices.stopSearchTimer = [this] { m_searchTimer.Stop(); };
    engineServices.stopClocks = [this] {
        if (m_clocks.IsClockRunning()) m_clocks.StopClock(-1);
    };
    // The match rules a league's engines are told are the clocks' rule set and natural limit.
    if (!engineServices.ruleSet) engineServices.ruleSet = [this] { return m_clocks.m_nRuleSet; };
    if (!engineServices.naturalMoveLimit) engineServices.naturalMoveLimit = [this] { return m_clocks.m_nNaturalLimit; };
    m_ctrl = std::make_unique<CEngineCtrl>(std::move(engineServices));
    m_controller = std::make_unique<play::ControllerState>(
        m_ctrl->m_nEngineSides, m_ctrl->m_nCmdSide, m_ctrl->m_bGameStopped, m_ctrl->m_bForceDraw, m_ctrl->m_bAnalysis);
    m_engines = std::make_unique<control::CtrlEngines>(*m_ctrl, *m_game, m_positionCmd, m_searchTimer, m_clocks);
    m_lan = std::make_unique<online::LanSession>(MakeLanContext());
    play::MoveHandlerParts handlerParts{*m_game,
                                        m_flags,
                                        *m_controller,
                                        m_clock,
                                        *m_engines,
                                        neighbours ? *neighbours : m_bookNeighbours,
                                        platform::MainBus(),
                                        windows.play,
                                        g_csRequest,
                                        m_saver,
                                        &m_lan->Connection()};
    handlerParts.lanGameOver = [this](int result) { m_lan->GameEndedHere(result); };
    // The control thread, made below, plays every move that can end a game.
    handlerParts.stopSearch = [this] { m_control->StopSearchAtGameEnd(); };
    m_handler = std::make_unique<play::MoveHandler>(std::move(handlerParts));
    if (!windows.control.curve) windows.control.curve = windows.play.curve;
    if (!windows.control.history) windows.control.history = windows.play.history;
    if (!windows.control.gameDb) windows.control.gameDb = windows.play.gameDb;
    if (!windows.control.cloud) windows.control.cloud = windows.play.cloud;
    if (!windows.control.chooseBookMove) windows.control.chooseBookMove = play::ChooseListedBookMove;
    if (!windows.control.refreshBookLists)
        windows.control.refreshBookLists = [this](CChessGame& game) { RefreshBookLists(game, m_books); };
    if (!windows.control.newGame) windows.control.newGame = [this] { NewGame(); };
    if (!windows.control.openDocument) windows.control.openDocument = [this] { OpenRecord(); };
    if (!windows.control.continueLinkGame) windows.control.continueLinkGame = [this] { ContinueLinkGame(); };
    m_control = std::make_unique<control::ControlThread>(control::ControlParts{
        *m_game, *m_ctrl, m_clocks, *m_handler, *m_controller, m_flags, m_searchTimer, m_positionCmd, windows.control});
    m_ytContext = MakeOnlineContext();
    m_ytDispatcher = std::make_unique<online::ServerLineDispatcher>(m_ytContext);
    m_ytSession = std::make_unique<online::OnlineSessionThread>(m_ytContext, *m_ytDispatcher);
    g_pDoc = this;
    m_game->m_bookSet = m_ctrl->m_bookSet.use;
    m_game->m_bPauseVynMove = static_cast<uint8_t>(m_ctrl->m_bPauseVynMove != 0);
    m_game->m_bPauseNetVynMove = static_cast<uint8_t>(m_ctrl->m_bPauseNetVynMove != 0);
    SetPosition(START_FEN, m_game.get());
    ApplyRuleSettings(RuleSettings::Load(), m_clocks, *m_game, *m_controller);
    // The main frame's option; the frame keeps it in memory and writes it when it closes.
    const SettingFile settings;
    m_controller->autoSave = settings.ReadSettingInt("Engines", "AutoSave", 0) != 0;
    // Read once at start-up, before the control thread runs; the book-move-only command switches it.
    g_bOnlyVynMove = settings.ReadSettingInt("Engines", "OnlyVynMove", 0);
    g_bManualPlay = settings.ReadSettingInt("MyConnect", "ManualPlay", 0);
    g_bRelayMoves = 0;
    g_bEngineShift = 0;
    g_bHumanMachine = 0;
}

CChessDoc::~CChessDoc() {
    if (m_controlStarted && !m_control->Ended()) StopAll();
    m_control.reset();
    SettingFile settings;
    if (m_flags.lastFileValid) settings.WriteSettingInt("Engines", "LastChessFilePos", m_game->m_nPly);
    if (settings.ReadSettingInt("Engines", "AutoRestore", 0)) {
        WriteLastPositionLog();
        ChooseFileOfLastGame(settings);
    }
    if (g_pDoc == this) g_pDoc = nullptr;
}

// The next start opens a file only while it holds the game: moves or comments added since it was
// read or saved would be lost, and the log has them. The file the user saved the game to last
// holds it with its players and title, so that one is opened then, at the ply shown now.
void CChessDoc::ChooseFileOfLastGame(SettingFile& settings) const {
    const bool ownFile = !m_strRecordPath.empty() && m_strRecordPath != kNoRecordPath;
    if (ownFile && RecordFileHoldsGame(m_strRecordPath, *m_game)) {
        settings.WriteSettingString("Engines", "LastChessFile", m_strRecordPath);
        settings.WriteSettingInt("Engines", "LastChessFilePos", m_game->m_nPly);
        return;
    }
    const std::string lastFile = settings.ReadSettingString("Engines", "LastChessFile", "");
    if (!lastFile.empty() && !RecordFileHoldsGame(lastFile, *m_game))
        settings.WriteSettingString("Engines", "LastChessFile", "");
}

play::LinkGrid CChessDoc::DocNeighbours::LinkBoardGrid() {
    const ConnScheme scheme = g_connScheme.Get().scheme;
    return {scheme.vx, scheme.vy, scheme.vw};
}

// Only the fixed-layout client is clicked by the move handler; the poll enters every other
// program's moves itself.
bool CChessDoc::DocNeighbours::LinkTargetTakesClicks() {
    return g_nLinkPlatform == kPlatformFixedLayout && linkClicks != nullptr;
}

void CChessDoc::DocNeighbours::PostLinkClicks(play::Point from, play::Point to) {
    if (linkClicks) linkClicks(from, to);
    g_bLinkMoveClicked = 1;
}

// Both boards: the other board's move was taken over, and the link (through its own hook) also
// takes a fresh copy of the game for its poll.
void CChessDoc::DocNeighbours::CopyBoardToLink(const CChessGame& game, bool bothBoards) {
    LinkBoard board{};
    std::copy(game.m_board, game.m_board + 256, board.begin());
    g_linkBoardExpected.Set(board);
    if (!bothBoards) return;
    g_linkBoardSynced.Set(board);
    m_link.call(m_link.copyBoard);
}

void CChessDoc::DocNeighbours::RememberLastFile(const std::string& path) {
    SettingFile().WriteSettingString("Engines", "LastChessFile", path);
}

void CChessDoc::StopTimersAndClocks() {
    m_searchTimer.Stop();
    if (m_clocks.IsClockRunning()) m_clocks.StopClock(-1);
    m_clocks.UpdateDisplays();
    m_clocks.m_dwStopTick = m_clocks.Now();
}

void CChessDoc::StartControlThread() {
    if (m_controlStarted) return;
    m_controlStarted = true;
    m_ytSession->Start();
    m_control->Start();
}

int CChessDoc::NewGame() {
    CEngineCtrl& ctrl = *m_ctrl;
    EngineAccess::Hold hold(ctrl.m_access);
    // Per-game moves; moves arriving meanwhile are ignored by the move handler.
    ctrl.m_nPendingMove = ctrl.m_bPendingFlag = 0;
    ctrl.m_nPonderMove = ctrl.m_nUserMove = ctrl.m_nFlaggedMove = ctrl.m_nStopMove = 0;
    ctrl.m_bGameStopped = 1;
    // A screen link ends with its game.
    if (g_bLinkActive) control::EndLinkPlay(ctrl, m_link, m_flags);
    // Timers and clocks stop.
    StopTimersAndClocks();
    // Nobody plays; an engine whose pipe died is unloaded.
    ctrl.m_nEngineSides = 0;
    ctrl.m_bAnalysis = 0;
    ctrl.m_bPonder = 0;
    for (int side : {SIDE_BLACK, SIDE_RED}) {
        if (!ctrl.IsEngineLoaded(side >> 5)) continue;
        ctrl.m_nCmdSide = side;
        if (side == SIDE_BLACK ? g_bBlackEngineLost : g_bRedEngineLost) ctrl.QuitEngine(side);
    }
    // A fresh game.
    ctrl.m_bGameStopped = 0;
    m_strRecordPath = kNoRecordPath;
    m_nGamesInFile = 1;
    g_nCtrlState = kStateIdle;
    g_bLeagueRunning = 0;
    g_bRedEngineLost = 0;
    g_bBlackEngineLost = 0;
    g_nGameResult = 0;
    g_nOnlineResult = 3;
    g_nDrawResign = 0;
    m_flags.gameFromFile = 0;
    m_bStoredGame = false;
    m_keptIn.clear();
    {
        std::lock_guard lock(m_onlineSavedLock);
        m_onlineSavedIn.clear();
    }
    // The record's header named the players of the record, not of this game.
    m_header.Clear();
    if (m_windows.forgetCloudCurve) m_windows.forgetCloudCurve();
    if (m_windows.forgetArrows) m_windows.forgetArrows();
    // The engines hear of the new game.
    ctrl.NewGame();
    // The start position.
    m_game->Clear();
    SetPosition(START_FEN, m_game.get());
    m_game->m_nPly = m_game->m_nLastPly = 1;
    g_nSyncPly = 1;
    m_game->m_bOnlyMarked = 0;
    m_positionCmd.clear();
    m_saver.NewGame();
    m_flags.players.NewGame();
    m_flags.Publish(*m_game);
    // Threads and hash, unless the engine settings are switched off.
    if (!ctrl.m_bDisabled) {
        SettingFile settings;
        const int threads = ThreadCount(settings.ReadSettingInt("EngingSet", "MultiThreads", 0));
        const int hash = HashSizeMB(settings.ReadSettingInt("EngingSet", "HashSize", 1));
        for (int side : {SIDE_BLACK, SIDE_RED}) {
            if (!ctrl.IsEngineLoaded(side >> 5)) continue;
            ctrl.m_nCmdSide = side;
            const CPlayer& player = ctrl.m_cur[side >> 5];
            for (const std::string& line : ThreadHashLines(player.m_strUniqueName, player.m_nProtocol, threads, hash))
                ctrl.SendCommand(line);
        }
    }
    // Both players are people until an engine side is switched on.
    ctrl.ChangePlayers([](std::array<CPlayer, 2>& cur) {
        for (CPlayer& player : cur) player.m_nType = PLAYER_HUMAN;
    });
    // Rules, and clocks back to the start of the time control.
    ApplyRuleSettings(RuleSettings::Load(), m_clocks, *m_game, *m_controller);
    if (m_clocks.m_nTimeMode != TM_PERIODS)
        for (int s = 0; s < 2; ++s) m_clocks.m_nLeft[s] = m_clocks.m_nBase[s] = m_clocks.m_nBaseTime;
    m_clock.ResetTotals();
    m_clocks.m_bRestart = 1;
    // The last game's end leaves the displays; the new game's clocks show their full time.
    m_clocks.ReleaseDisplays();
    // What the engines still had to say.
    std::string line;
    if (ReadEngineLineWait(ctrl, line)) ctrl.DropLeftoverLines();
    if (ctrl.m_bLog) ctrl.WriteLog("----------------------------------------\n\n", LOG_SECTION);
    // The new game stands, so a new-document request that asked for it is answered.
    {
        std::lock_guard lock(g_csRequest);
        g_bNewDocument = 0;
    }
    g_engineInfo.Clear();
    return 1;
}

// The game for the next start: its current ply, its start position, the notation of every
// recorded move with its score, time and comment, who played it and how it ended. Lines end in
// CR CR LF, as the program has always written them; readers drop a CR before the line end. A log
// that cannot be written is skipped; the last one stays.
void CChessDoc::WriteLastPositionLog() const {
    LastGameHeader header;
    header.result = g_nGameResult;
    header.red = m_flags.players.PlayedBy(1);
    header.black = m_flags.players.PlayedBy(0);
    platform::WriteFileSafely(ProgramFolder() + "lastpos.log", LastPositionLogText(*m_game, header));
}

void CChessDoc::ReplayLastGame(std::string_view log) {
    m_game->Clear();
    NewGame();
    const LastGameHeader header = ReplayLastPositionLog(*m_game, log);
    m_flags.players.SetGivenNames(header.red, header.black);
    g_nGameResult = header.result;
    // The clocks show the time each side took, as they did when the program closed; a game that
    // goes on is charged on from there.
    m_clocks.SetClocksFromMoveTimes(m_game->m_moveTime, m_game->m_nStartSide, m_game->m_nLastPly);
    m_flags.Publish(*m_game);
}

bool CChessDoc::OpenRecord() {
    const bool read = ReadOpenedRecord();
    platform::MessageBus& bus = platform::MainBus();
    bus.SendCommand(m_view, platform::ID_VIEW_NEWPOSITION);
    if (!read) return false;
    // A record saved from black's seat is shown from black's side.
    if (m_header.m_nEngineSide == 0) bus.PostCommand(m_view, platform::ID_VIEW_ROTATE);
    bus.Post(m_frame, platform::WM_SETTEXT, 0, 0, RecordTitle());
    return true;
}

std::string CChessDoc::RecordTitle() const {
    if (m_nGamesInFile <= 1) return m_strRecordPath;
    return platform::FormatText("%s  （第 %d 局，共 %d 局）", m_strRecordPath.c_str(), m_nGameNumber, m_nGamesInFile);
}

bool CChessDoc::ReadOpenedRecord() {
    std::unique_ptr<OpenedRecord> opened;
    {
        std::lock_guard lock(g_csRequest);
        opened = std::move(m_openedRecord);
    }
    if (!opened) return false;
    EngineAccess::Hold hold(m_ctrl->m_access);
    const std::string path = m_strRecordPath;
    const int number = m_nGameNumber;
    NewGame();
    CChessGame& read = *opened->game;
    const CChessRecord& record = opened->record;
    const RecordReadResult& result = opened->result;
    // The game is replaced only by a record read whole; its header and result come with it.
    CChessGame& game = *m_game;
    CopyPlaySettings(game, read);
    game = read;
    m_header = record;
    m_flags.players.SetGivenNames(record.m_strRed, record.m_strBlack);
    g_nGameResult = record.m_nResult;
    ApplyHeaderPlayers();
    m_flags.gameFromFile = 1;
    game.m_nLastPly = game.m_nPly;
    m_strRecordPath = path;
    m_nGameNumber = number;
    m_nGamesInFile = record.m_nGamesInFile;
    m_recordFileStatus = opened->fileStatus;
    // The file opened last is shown where it was left; another one at its end, or at its start
    // when the user asked for that.
    SettingFile settings;
    int ply = game.m_nPly;
    if (settings.ReadSettingString("Engines", "LastChessFile", "") == path)
        ply = settings.ReadSettingInt("Engines", "LastChessFilePos", ply);
    else if (g_bOpenAtStart)
        ply = 1;
    while (game.m_nPly > std::max(ply, 1)) game.UndoMove();
    m_flags.Publish(game);
    m_flags.lastFileValid = 1;
    settings.WriteSettingString("Engines", "LastChessFile", path);
    if (!record.m_bHasTimes) m_clocks.SpreadMoveTimes(game.m_moveTime, game.m_nLastPly, game.m_nStartSide);
    m_saver.NewGame();
    // A record read only up to a bad move is shown, and the user told where reading stopped.
    if (!result.error.empty()) platform::AskUser(result.error, {}, platform::Buttons::Ok, result.icon);
    return true;
}

void CChessDoc::StartLeagueGame(const std::string& keptIn) {
    m_flags.gameFromFile = 0;
    m_flags.lastFileValid = 0;
    m_bStoredGame = false;
    m_header.Clear();
    m_strRecordPath = kNoRecordPath;
    m_nGameNumber = m_nGamesInFile = 1;
    m_keptIn = keptIn;
    m_saver.NewGame();
    m_flags.players.NewGame();
}

void CChessDoc::SetStoredGamePlayers(const std::string& red, const std::string& black) {
    // Nothing of the record opened before belongs to this game.
    m_header.Clear();
    m_header.m_strRed = red;
    m_header.m_strBlack = black;
    m_flags.players.SetGivenNames(red, black);
    m_bStoredGame = true;
}

int CChessDoc::ApplyHeaderPlayers() {
    CEngineCtrl& ctrl = *m_ctrl;
    for (int index : {0, 1}) {
        const std::string& name = index == 0 ? m_header.m_strBlack : m_header.m_strRed;
        if (name.empty()) continue;
        ctrl.ChangePlayers([&](std::array<CPlayer, 2>& cur) {
            cur[index].m_nType = PLAYER_HUMAN;
            cur[index].m_hIcon = ctrl.m_hIconDefault[index];
        });
    }
    return m_clocks.SetClocksFromHeader(m_header.m_strBlackTime, m_header.m_strRedTime, m_header.m_strTimeControl);
}

void CChessDoc::StopAll() {
    {
        std::lock_guard lock(g_csRequest);
        g_nCtrlEvent = kRequestQuit;
    }
    g_bQuit = 1;
    g_nCtrlState = kStateQuit;
    g_ctrlWake.Set();
    // The pipes below are the control thread's: it has ended before they close.
    if (m_controlStarted) m_control->Join();
    m_bookNeighbours.StopAutoSend();
    // Closing the platform socket wakes the session thread out of its wait for the server.
    online::g_ytSocket.Close();
    // Joined like the control thread: its longest pause is its own retry pause, so it ends.
    if (m_controlStarted)
        while (!m_ytSession->WaitForEnd(std::chrono::seconds(1))) {
        }
    StopTimersAndClocks();
    // "quit" to both engines at once, a short shared wait for them to leave by themselves, then
    // the processes still running are ended.
    m_ctrl->QuitEngines({SIDE_RED, SIDE_BLACK});
    for (CEnginePipe& pipe : m_ctrl->m_pipes) pipe.Close();
    EndLanSession();
}
