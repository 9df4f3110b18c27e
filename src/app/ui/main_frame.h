#pragma once
// The main window: the board in its centre, the menu bar, seven toolbars, the status bar and
// twelve dockable panes. It keeps the options many parts of the program read, shows the engine
// status the control thread sends, routes every command (league pane, view, document, frame,
// application) and keeps its layout in the layout store.
#include <QMainWindow>
#include <QMargins>
#include <QTimer>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/dock_sizes.h"
#include "app/status_texts.h"
#include "platform/command_ids.h"
#include "platform/messages.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QToolBar;
class QDockWidget;
class CChessView;
class CChessDoc;
class EmptyPane;
class StatusBarPane;
class WorkspaceStore;
struct WindowPlace;
namespace platform {
class X11HotKeys;
}

class CMainFrame : public QMainWindow, public platform::MessageTarget {
public:
    // A handler of commands: true when it took the command.
    using CommandHandler = std::function<bool(unsigned id)>;

    // The state of a menu item that another part of the program keeps: enabled, checked (none: not
    // a checked item) and its text (GBK; empty: the menu's own).
    struct CommandLook {
        bool enabled = true;
        std::optional<bool> checked;
        std::string text;
    };
    using CommandLooks = std::function<std::optional<CommandLook>(unsigned id)>;

    // Reads the frame's options and the look from the store (the constructor's part).
    explicit CMainFrame(WorkspaceStore& store);
    // Writes the options back to the settings.
    ~CMainFrame() override;

    // Bars, panes at their first places, and hot keys.
    void Create();
    // The centre: the board view of the document's main game. The window's place and the panes'
    // layout then come back as the store keeps them.
    void SetView(CChessView* view);
    // Fills the thread and link-scheme combo boxes as the stored settings say.
    void LoadFrame();
    // Commands not taken by the frame go to these, in order, after the league pane, the view and
    // the document.
    void SetRoutes(CommandHandler leaguePane, CommandHandler view, CommandHandler document, CommandHandler app);
    // Says whether a command is available now (nothing: always); menus grey what is not.
    void SetEnabler(std::function<std::optional<bool>(unsigned id)> enabler) { m_enabler = std::move(enabler); }
    // Runs a command as the menu does; false when nobody took it.
    bool OnCommand(unsigned id);
    // While a command message is routed, the data it carries (the online session posts the
    // information pane's line with its status command); null otherwise.
    const std::any* CommandPayload() const { return m_commandPayload; }
    // Asked for every menu item when a menu opens, and for the shown toolbars' buttons a few
    // times a second and after each command.
    void SetCommandLooks(CommandLooks looks) { m_commandLooks = std::move(looks); }
    // Runs after each refresh of the commands' states: other parts set the states they keep.
    void SetStateRefresh(std::function<void()> refresh) { m_stateRefresh = std::move(refresh); }
    // Called when the user closes the window; the application shuts the program down.
    // The handler answers false when the program stays (the user kept a game it would lose).
    void SetCloseHandler(std::function<bool()> onClose) { m_onClose = std::move(onClose); }
    // Stores the layout, the toolbars' contents and the look in the store.
    void SaveLayout();
    // ID_VIEW_CUSTOMIZE: the toolbar customisation dialog; what it changes is applied and stored.
    void CustomizeToolBars();
    // A toolbar's commands in order, kSeparator between groups (combo boxes by their ids).
    std::vector<unsigned> ToolBarCommands(const QToolBar* bar) const;

    platform::LResult OnMessage(platform::Message& message) override;

    // ---- Parts, by their ids and names ----
    EmptyPane* Pane(unsigned id) const;
    QToolBar* ToolBarNamed(std::string_view name) const;
    QComboBox* Combo(unsigned id) const;
    QLabel* StatusPane(int index) const;
    QAction* Action(unsigned id) const;
    // A context menu's own text (GBK) of a command, null where it reads as in the main menu.
    using PopupText = std::function<const char*(unsigned id)>;
    // A popup of the frame's commands (as the menus show them now) at a screen point.
    void PopupCommands(std::span<const unsigned> ids, QPoint global, const PopupText& ownText = {});
    // Fills the popup with those commands: an item with its own text stands for the command's
    // action, showing its state and running it.
    void FillPopup(QMenu& menu, std::span<const unsigned> ids, const PopupText& ownText);
    // The popup that holds the command (the first one).
    QMenu* MenuOf(unsigned id) const;
    CChessView* View() const { return m_view; }
    // The global hot keys the frame registered (the hot-key dialog changes them).
    platform::X11HotKeys* HotKeyGrabber() const { return m_hotKeys.get(); }
    void SetStatusText(int pane, const std::string& gbk);
    // The document's window title (GBK) before the frame's own: "name - QORVEL(user)".
    void SetDocumentTitle(const std::string& gbk);
    // A failure shown in the caption (the control thread's failed engine reloads).
    void SetCaption(const std::string& gbk);
    // Places the countdown overlay and the busy window over the board's centre.
    void PlaceOverlays();
    // Gives the board view the room for the whole board with its clocks: a window not placed by
    // the store grows within the screen, and panes beside or below the board give up room down to
    // their main columns.
    void GiveBoardItsRoom();
    // The score curve pane's height, up to what shows its curve and scale, taken from the panes
    // below it down to their least heights.
    void GiveCurveItsRoom();
    // A docked pane whose contents lack width gets it from the centre's room beyond what the
    // board needs, never from the board.
    void WidenPaneWithinRoom(unsigned id, int lackingWidth);
    // A first start without a chosen piece set: when the window is first given its room, the
    // largest built-in set whose board, with the panes' first sizes, fits the screen's free area
    // is chosen (and kept as the choice).
    void ChoosePieceSetToFit() { m_choosePieceSet = true; }
    // The engine-switch combo box from the engine list, [Engines] ChooseIndex selected.
    void FillEngineCombo();
    // The engine list's names as the engine combo's items, nothing selected.
    void ListEngineNames(QComboBox& combo) const;
    void FillThreadsCombo();
    // The link-scheme combo box from the link's schemes, the stored choice made current.
    void FillSchemeCombo();
    void SetSchemeFill(std::function<void(QComboBox&)> fill) { m_schemeFill = std::move(fill); }
    // One second of the countdown: down by one while the overlay shows the draw offer; below 0
    // the overlay hides.
    void CountdownTick();

    int ApplicationLook() const { return m_look; }
    // The document also plays the sounds the two sound options allow.
    void SetDocument(CChessDoc* document);

    // The toolbars' and panes' context menu, with the customisation command at its end.
    QMenu* createPopupMenu() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void CreateMenus();
    void CreateToolBars();
    void FillPieceSetMenu(QMenu* menu);
    void CreateStatusBar();
    void CreatePanes();
    // The panes' contents, where they exist (frame_pane_contents.cpp).
    void FillPanes();
    void DockPanesAtFirst();
    void RegisterHotKeys();
    QAction* MakeAction(unsigned id, const char* text, bool checkable);
    void RebuildToolBar(QToolBar* bar, std::span<const unsigned> commands);
    void PutCombo(QToolBar* bar, unsigned id, QAction* before);
    void OnToolBarReset(unsigned resourceId);
    // The link bar's side buttons carry their texts on whatever bar holds them.
    void ShowSideButtonTexts(QToolBar* bar);
    // Toolbars whose contents the store keeps come back as the user left them.
    void RestoreToolBarContents();
    // Rebuilds a toolbar with the commands; its combo boxes keep their items and choice unless
    // the toolbar was reset, when they come back as a reset makes them.
    void ApplyToolBarCommands(QToolBar* bar, const std::vector<unsigned>& commands, bool reset);
    void ApplyPreset(unsigned id);
    void ApplyDefaultPreset();
    // The look the store keeps (the blue one at first).
    int StoredLook() const;
    void ApplyLook(int id);
    // The window's place and size and the docks' layout as the store keeps them.
    void RestoreLayout();
    WindowPlace CurrentPlace() const;
    DockSizes CurrentDockSizes() const;
    // The panes' kept sizes, put back until the window has the size they were left in.
    void PutBackDockSizes();
    void ResizeDocksExactly(const QList<QDockWidget*>& docks, const QList<int>& sizes, Qt::Orientation orientation);
    // The window at a saved place, fitted to the screen it was on.
    void PutAt(const WindowPlace& saved);
    void SizeDocksAtFirst();
    int SideDockWidthAtFirst() const;
    // The panes as a layout preset puts them.
    void PutPanesAsPreset(unsigned preset);
    // Every toolbar combo box that is there, filled as start-up fills it.
    void RefillCombos();
    void GrowForBoard();
    void PickLargestFittingPieceSet();
    // The inside at that size and the frame moved so that the whole frame lies in the screen's
    // free area.
    void FitOnScreen(QSize size);
    void FitOnScreenOnceFramed();
    QMargins FrameBorders() const;
    void RememberNormalBorders();
    void NarrowDocksForBoard();
    enum class CommandScope { All, ShownToolBars };
    void UpdateCommandStates(CommandScope scope);
    void UpdateCommandState(unsigned id, QAction* action);
    static bool IsOnShownToolBar(const QAction* action);
    void StartCommandStateRefresh();
    bool OnFrameCommand(unsigned id);
    bool IsChecked(unsigned id) const;
    void ToggleWidget(QWidget* widget);
    void ToggleAuxBookPane();
    // The auxiliary book lookups pause while the pane is hidden, whether by the menu or by the
    // pane's own close button, and the next start shows the pane or not as it was left.
    void FollowAuxBookPane();
    void ToggleCloudPane();
    void OnEngineStatus(platform::Message& message);
    void OnBestLine(platform::Message& message);
    void OnHotKey(int identifier);
    void ShowCountdown();
    void HideCountdown();
    void ApplyTopMost();
    void OnOpenRequest(const std::string& gbkPath);
    void OnRemoteClick(int x, int y);
    bool OnAltDigit(int digit);
    QObject* KeyTarget() const;
    // The boss key hides the window with its floating panes, and brings back what it hid.
    void HideForBossKey();
    void ShowAfterBossKey();

    WorkspaceStore& m_store;
    CChessDoc* m_document = nullptr;
    CChessView* m_view = nullptr;
    bool m_geometryRestored = false;
    std::optional<DockSizes> m_pendingDockSizes;
    // The window size the user left the kept panes' sizes in: in a window of that size the panes
    // keep them even where they leave the board less than its whole size, as they did when left.
    std::optional<QSize> m_keptSizesWindow;
    std::map<unsigned, QAction*> m_actions;
    std::map<std::string, QToolBar*, std::less<>> m_toolBars;
    std::map<unsigned, EmptyPane*> m_panes;
    std::vector<StatusBarPane*> m_statusPanes;
    std::vector<EmptyPane*> m_bossHiddenPanes;
    std::vector<CommandHandler> m_routes;
    std::function<bool()> m_onClose;
    std::function<std::optional<bool>(unsigned)> m_enabler;
    std::unique_ptr<platform::X11HotKeys> m_hotKeys;
    CommandLooks m_commandLooks;
    std::function<void()> m_stateRefresh;
    std::function<void(QComboBox&)> m_schemeFill;
    QTimer m_stateTimer;
    int m_look = platform::ID_LOOK_BLUE;
    bool m_soundOn = false;
    bool m_moveVoiceOn = false;
    int m_countdownTimer = 0;
    const std::any* m_commandPayload = nullptr;
    LastStatusPane m_lastStatusPane;
    bool m_closing = false;
    bool m_boardRoomPending = false;
    bool m_choosePieceSet = false;
    // A first run's window is sized when it is shown, before the window manager has put its frame
    // round it: the frame is fitted to the screen again once its borders are known.
    bool m_fitWhenFramed = false;
    // The size the window asked for when it was fitted. The window's own size is the last one the
    // window system confirmed: when the frame comes, that can still be the size from before the
    // first run grew the window (a loaded window manager answers late), and fitting it shrank the
    // window to that, or asked for the size Qt believed it had and so changed nothing.
    QSize m_sizeToFit;
    // The frame's borders as the window last had them unmaximised (a maximised frame's differ):
    // the normal place is kept as its frame's corner.
    QMargins m_normalBorders;
};

extern CMainFrame* g_pMainFrame;
