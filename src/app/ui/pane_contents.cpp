#include "app/ui/pane_contents.h"

#include "app/chess_doc.h"
#include "app/ui/empty_pane.h"
#include "app/ui/main_frame.h"
#include "app/ui/view_clipboard_commands.h"
#include "app/workspace_store.h"
#include "book/book_lookup.h"
#include "engine/engine_ctrl.h"
#include "platform/command_ids.h"
#include "platform/window_messages.h"
#include "play/ui/chess_curve_bar.h"
#include "view/splitter_state.h"
#include "view/ui/board_edit_commands.h"
#include "view/ui/chess_view.h"
#include "view/ui/clock_display.h"
#include "view/ui/his_move_bar.h"

namespace {

constexpr int kCurveStatusPane = 7;

class StoreLayoutValues : public LayoutValues {
public:
    explicit StoreLayoutValues(WorkspaceStore& store) : m_store(store) {}
    bool Has(const std::string& key) const override { return m_store.Get(key).has_value(); }
    std::optional<int> ReadInt(const std::string& key) const override {
        const auto text = m_store.Get(key);
        if (!text) return std::nullopt;
        try {
            return std::stoi(*text);
        } catch (const std::exception&) {
            return std::nullopt;  // a value spoilt by hand is no stored value
        }
    }
    void WriteInt(const std::string& key, int value) override { m_store.SetInt(key, value); }

private:
    WorkspaceStore& m_store;
};

}  // namespace

PaneContents::PaneContents(CMainFrame& frame, CChessDoc& document, CChessView& view, WorkspaceStore& store,
                           platform::MessageTarget* verdict)
    : m_layout(std::make_unique<StoreLayoutValues>(store)) {
    auto engineSides = [&document] { return document.Ctrl().m_nEngineSides.load(); };
    auto minimised = [&frame] { return frame.isMinimized(); };
    EmptyPane* historyPane = frame.Pane(platform::ID_PANE_HISTORY);
    EmptyPane* curvePane = frame.Pane(platform::ID_PANE_CURVE);

    m_curve = new CChessCurveBar(
        {engineSides, [&frame](const std::string& text) { frame.SetStatusText(kCurveStatusPane, text); },
         [&view](int ply) {
             platform::MainBus().Send(&view, platform::UM_GOTOPLY, static_cast<platform::WParam>(ply));
         },
         minimised});
    curvePane->SetContents(m_curve, m_curve);

    m_history = new CHisMoveBar({&document.Game(), &view, curvePane, engineSides, minimised, m_layout.get()});
    historyPane->SetContents(m_history, m_history);
    // Behind another dock's tab the pane stays visible to Qt, so it gets no show event when its tab
    // comes to the front; the moves it took meanwhile were scrolled in a viewport out of sight.
    QObject::connect(historyPane, &QDockWidget::visibilityChanged, m_history, [history = m_history](bool inSight) {
        if (inSight) history->ComeIntoSight();
    });

    BoardEditor::Hooks hooks;
    hooks.history = historyPane;
    hooks.bookMoves = frame.Pane(platform::ID_PANE_BOOK);
    hooks.auxBook = frame.Pane(platform::ID_PANE_AUX_BOOK);
    hooks.gameDb = frame.Pane(platform::ID_PANE_GAMEDB);
    hooks.cloud = frame.Pane(platform::ID_PANE_CLOUD);
    hooks.verdict = verdict;
    hooks.newGame = [&document] { document.NewGame(); };
    hooks.newPosition = [&view] { platform::MainBus().SendCommand(&view, platform::ID_VIEW_NEWPOSITION); };
    hooks.rebuildBookLists = [&document] { RefreshBookLists(document.Game(), document.Books()); };
    hooks.analysisMode = [&frame] { platform::MainBus().PostCommand(&frame, platform::ID_ENGINE_ANALYSIS); };
    hooks.stopSearchTimer = [&document] { document.SearchTimer().Stop(); };
    hooks.recountClocks = [&document, &view] {
        const CChessGame& game = document.Game();
        document.Clocks().SetClocksFromMoveTimes(game.m_moveTime, game.m_nStartSide, view.Copy().ply);
    };
    hooks.playNewGameSound = [&document] { document.Sounds().PlayEvent("newgame.wav"); };
    CTimeCtrl& clocks = document.Clocks();
    clocks.CreateDisplays();
    for (int index : {0, 1}) {
        m_clocks[index] = new ClockDisplay(clocks.m_display[index], &view);
        m_clocks[index]->show();
    }
    view.AttachClocks(clocks, m_clocks[0], m_clocks[1]);
    hooks.showClocks = [this](bool shown) {
        for (ClockDisplay* clock : m_clocks) clock->setVisible(shown);
    };
    // Beside the board a turned board has the two clocks change places.
    hooks.layoutClocks = [&view, &document] { view.SetOrientation(document.Flags().boardFlip); };
    m_boardEdit =
        std::make_unique<BoardEditCommands>(view, document.Game(), document.Flags().boardFlip, frame, std::move(hooks));
    m_boardEdit->SetMoveNowAllowed([&document] {
        CEngineCtrl& ctrl = document.Ctrl();
        return (ctrl.m_nEngineSides & document.Game().m_nSide) != 0 || ctrl.m_bAnalysis != 0;
    });
    m_clipboard = std::make_unique<ViewClipboardCommands>(document, view, frame);
    frame.SetCommandLooks([this](unsigned id) -> std::optional<CMainFrame::CommandLook> {
        const auto look = m_boardEdit->LookOf(id);
        if (!look) return m_clipboard->LookOf(id);
        return CMainFrame::CommandLook{look->enabled, look->checked, look->text ? look->text : ""};
    });
}

PaneContents::~PaneContents() = default;
