#include "app/ui/board_play.h"

#include <mutex>

#include "app/chess_doc.h"
#include "app/ui/board_book_dialogs.h"
#include "base/ctrl_states.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "book/book_lookup.h"
#include "core/chess_types.h"
#include "platform/command_ids.h"
#include "platform/window_messages.h"
#include "view/piece_set_files.h"
#include "view/record_cut.h"
#include "view/ui/chess_view.h"

namespace {}  // namespace

BoardPlay::BoardPlay(CChessView& view, const play::PlayWindows& windows, platform::MessageTarget* analysisPane,
                     std::function<void(int pane, const std::string& text)> setStatusText)
    : m_view(view),
      m_viewAlive(&view),
      m_windows(windows),
      m_analysisPane(analysisPane),
      m_setStatusText(std::move(setStatusText)) {
    m_view.SetCommandHandler([this](unsigned id) { return OnViewCommand(id); });
}

BoardPlay::~BoardPlay() {
    if (m_viewAlive) m_view.SetCommandHandler(nullptr);
}

void BoardPlay::FillControlServices(control::ControlServices& services) {
    services.processBoardClick = [this] { return m_click ? m_click->Process() : 0; };
    services.gotoPlyRequest = [this] {
        const ViewSharedState& shared = m_view.Shared();
        return control::GotoPlyRequest{shared.m_nReqPly, shared.m_nReqSelectRow, shared.m_nReqSetEngine};
    };
    services.gotoPly = [this](const control::GotoPlyRequest& request) {
        if (m_navigator) m_navigator->GotoPly(request.ply, request.selectRow, request.setEngine, true);
    };
    services.cutRecord = [this] {
        if (m_doc)
            CutRecordAfterPly({m_doc->Game(), m_view.Shared(), m_doc->Flags().boardFlip, m_windows.history, nullptr,
                               m_windows.verdict});
    };
}

void BoardPlay::Attach(CChessDoc& doc, std::function<void(bool shown)> showBusy) {
    m_doc = &doc;
    ViewSharedState& shared = m_view.Shared();
    BoardClickServices click;
    platform::MessageTarget* view = &m_view;
    ProgramSounds& sounds = doc.Sounds();
    click.playSound = [&sounds](const char* file) { sounds.PlayEvent(file); };
    click.repaint = [view] { platform::MainBus().Post(view, platform::WM_PAINT); };
    click.setPendingMove = [&doc](int move) { doc.Control().SetPendingMove(move, 0); };
    click.stopSearchTimer = [&doc] { doc.SearchTimer().Stop(); };
    click.truncateGame = [&doc, &shared, history = m_windows.history, verdict = m_windows.verdict] {
        CutRecordAfterPly({doc.Game(), shared, doc.Flags().boardFlip, history, &doc.Clocks(), verdict});
    };
    click.updateBookPanes = [this, &doc] {
        const auto game = reinterpret_cast<platform::WParam>(&doc.Game());
        platform::MainBus().Send(m_windows.bookMoves, platform::UM_VYNMOVES_UPDATE, game, doc.Game().m_nPly);
        platform::MainBus().Send(m_windows.auxBook, platform::UM_VYNMOVES_UPDATE, game, doc.Game().m_nPly);
    };
    m_bookDialogs = std::make_unique<BoardBookDialogs>(doc.Books(), m_view.window(), std::move(showBusy));
    click.chooseBook = [dialogs = m_bookDialogs.get()] { return dialogs->ChooseBook(); };
    click.editBookEntry = [dialogs = m_bookDialogs.get()](BookEntryValues& values) {
        return dialogs->EditEntry(values);
    };
    click.showBusyWindow = [dialogs = m_bookDialogs.get()](bool shown) { dialogs->ShowBusy(shown); };
    // The edit board is the view's copy: the view changes it on its own thread.
    click.editBoardClick = [view](const ViewClick& at) {
        platform::MainBus().Send(view, platform::UM_EDIT_BOARD_CLICK, 0, 0, at);
    };
    m_view.SetSoundPlayer(click.playSound);
    m_click = std::make_unique<BoardClick>(BoardClickParts{doc.Game(), doc.Ctrl(), doc.Clocks(), doc.Flags(),
                                                           doc.Books(), doc.m_strRecordPath, shared, click});
    NavigationWindows windows{&m_view,           m_windows.bookMoves, m_windows.auxBook, m_windows.curve,
                              m_windows.history, m_windows.gameDb,    m_windows.cloud};
    // The move that produced the shown position is read out by its mover, the side not to move.
    auto announce = [&sounds](const CChessGame& game) {
        if (game.m_nPly > 1)
            sounds.AnnounceMove(std::string_view(game.m_notation[game.m_nPly - 1], 8), game.m_nSide != SIDE_RED);
    };
    // The navigator runs on the control thread, which owns the position command it rebuilds.
    m_navigator = std::make_unique<PlyNavigator>(NavigationParts{doc.Game(), shared, doc.Flags(), doc.Books(), windows,
                                                                 click.playSound, announce,
                                                                 [&doc] { doc.Control().RebuildPositionCommand(); }});
}

std::optional<bool> BoardPlay::NavigationState(unsigned id) const {
    if (id < platform::ID_GAME_FIRST || id > platform::ID_GAME_LAST) return std::nullopt;
    if (!m_doc) return false;
    const CEngineCtrl& ctrl = const_cast<CChessDoc*>(m_doc)->Ctrl();
    const int sides = ctrl.m_nEngineSides;
    if (sides == SIDE_BOTH || g_nCtrlState == kStateEditing) return false;
    if (!ctrl.m_bAnalysis && !g_bManualPlay && sides != 0) return false;
    const ViewCopy& copy = m_view.Copy();
    if (id == platform::ID_GAME_FIRST || id == platform::ID_GAME_PREVIOUS) return copy.ply > 1;
    return copy.ply < copy.lastPly;
}

bool BoardPlay::OnViewCommand(unsigned id) {
    const int number = static_cast<int>(id);
    if ((number >= kFirstBuiltinSetId && number <= kLastBuiltinSetId) ||
        (number >= kFirstUserSetId && number <= kLastUserSetId)) {
        m_view.OnPieceSetCommand(number);
        return true;
    }
    if (id == platform::ID_VIEW_CLEARSTATUS) {
        // Status texts only: the board and a selection on it stay as they are. The names beside
        // the clocks follow who plays each side once the control thread has served a request.
        if (m_setStatusText)
            for (int pane = 0; pane <= 4; ++pane) m_setStatusText(pane, {});
        m_view.FollowPlayerNames();
        return true;
    }
    if (id == platform::ID_VIEW_NEWPOSITION && m_doc) {
        OnNewPosition();
        return true;
    }
    return OnNavigationCommand(id);
}

void BoardPlay::OnNewPosition() {
    CChessGame& game = m_doc->Game();
    {
        std::lock_guard lock(g_csBookMoves);
        RefreshBookLists(game, m_doc->Books());
    }
    platform::MessageBus& bus = platform::MainBus();
    const auto gameParam = reinterpret_cast<platform::WParam>(&game);
    bus.Send(m_windows.curve, platform::UM_CURVE_UPDATE, gameParam, 0);
    bus.Send(m_windows.bookMoves, platform::UM_VYNMOVES_UPDATE, gameParam, game.m_nPly);
    bus.Send(m_windows.auxBook, platform::UM_VYNMOVES_UPDATE, gameParam, game.m_nPly);
    bus.Send(m_windows.history, platform::UM_HISMOVE_SHOW, gameParam, game.m_nPly);
    bus.Send(m_analysisPane, platform::UM_ENGINEINFO_RESET, 0, 0);
    bus.Send(m_windows.gameDb, platform::UM_DJK_QUERY, gameParam, 0);
    bus.Send(m_windows.cloud, platform::UM_CLOUD_QUERY, gameParam, 0);
    m_doc->Flags().boardFlip = 0;
    m_view.SetBoardFlip(0);
    if (m_setStatusText) {
        for (int pane = 0; pane <= 4; ++pane) m_setStatusText(pane, {});
        const SettingFile settings;
        m_setStatusText(
            CChessDoc::kEnginePane,
            ThreadsHashStatus(m_doc->Ctrl().m_bDisabled != 0, settings.ReadSettingInt("EngingSet", "MultiThreads", 0),
                              settings.ReadSettingInt("EngingSet", "HashSize", 1)));
        m_setStatusText(6, {});
        m_setStatusText(7, {});
    }
}

bool BoardPlay::OnNavigationCommand(unsigned id) {
    ViewSharedState& shared = m_view.Shared();
    const ViewCopy& copy = m_view.Copy();
    switch (id) {
        case platform::ID_GAME_FIRST:
            RequestPly(shared, 1);
            return true;
        case platform::ID_GAME_PREVIOUS:
            RequestPly(shared, copy.ply - 1);
            return true;
        case platform::ID_GAME_NEXT:
            RequestPly(shared, copy.ply + 1);
            return true;
        case platform::ID_GAME_LAST:
            RequestPly(shared, copy.lastPly);
            return true;
        default:
            return false;
    }
}
