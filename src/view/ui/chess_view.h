#pragma once
// The board view in the frame's centre. It paints from its own copy of the position (refreshed on
// the GUI thread when a message says the game changed, while the control thread waits in its
// send), with the chosen piece set over a cached background and board layer.
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

#include "core/chess_types.h"
#include "platform/command_ids.h"
#include "platform/messages.h"
#include "view/appearance.h"
#include "view/clock_layout.h"
#include "view/edit_board_click.h"
#include "view/player_names.h"
#include "view/ui/board_painter.h"
#include "view/ui/piece_images.h"
#include "view/ui/side_labels_painter.h"
#include "view/view_copy.h"
#include "view/view_geometry.h"
#include "view/view_shared_state.h"

class CChessGame;
class CTimeCtrl;
class ClockDisplay;

class CChessView : public QWidget, public platform::MessageTarget {
public:
    explicit CChessView(QWidget* parent = nullptr);
    ~CChessView() override;

    // The game it shows (the document's main game).
    void SetGame(CChessGame* game);
    // Copies the game into the view copy, marks its last move, ends a selection and repaints.
    void Refresh();
    // The same from a copy of the game: a move the control thread posted with the game as it stood
    // after it (it has gone on with the live game meanwhile).
    void Show(const CChessGame& game);
    // The words the control thread's click routine and navigation share with the view.
    ViewSharedState& Shared() { return m_shared; }
    // 2 or 3: the board is shown turned by 180 degrees.
    void SetBoardFlip(int flip);
    // The expected line's two moves, drawn as arrows when "DrawArrow" is on; 0 for none.
    void SetArrowMoves(MOVE first, MOVE second);
    // The two arrows' moves in view coordinates (turned with the board).
    std::pair<MOVE, MOVE> ArrowMoves() const { return {m_arrows[0], m_arrows[1]}; }
    // Loads the piece set of a command id (built-in or user set) and lays the board out again.
    void SelectPieceSet(int id);
    // A piece-set command: a user set whose entry is empty changes nothing.
    void OnPieceSetCommand(int id);
    // Commands sent to the view (WM_COMMAND) go here first; those it does not take refresh the
    // view from the game.
    void SetCommandHandler(std::function<bool(unsigned id)> handler) { m_commands = std::move(handler); }
    // Told each time the view copies the game (on this thread, while the game stands still).
    void SetShownListener(std::function<void(const CChessGame&)> listener) { m_shown = std::move(listener); }
    // The board as it is shown (board picture, grid, numerals, the piece set shown) with the game's
    // position the right way up and no marks: the exported board picture.
    QImage BoardPicture(const CChessGame& game) const;
    // The board picture's rectangle in the widget (the overlays are centred on it).
    QRect BoardRect() const;
    // The layout is drawn at this scale (below 1 when the client is too small for the board with
    // its clocks and names, or its palette); a layout point's place in the widget.
    double Scale() const { return m_scale; }
    QPoint WidgetPoint(ViewPoint point) const;

    const ViewGeometry& Geometry() const { return m_geometry; }
    const ViewCopy& Copy() const { return m_copy; }
    // The copy the board-editing commands change (the edit board while editing), and the repaint
    // after such a change, with its last-move mark.
    ViewCopy& EditCopy() { return m_copy; }
    void RepaintBoard(int markMove);
    // The orientation word's value (turned by 180 degrees for 2 and 3), without loading the copy
    // again: the board editor has moved the copy's pieces itself.
    void SetOrientation(int flip);
    // Clicks the move's from-square (game coordinates) the way the user would, so the board selects
    // its piece; 0 when the move is 0 or its square is off the board.
    int SelectMoveSource(MOVE move);
    // The arrow keys' step: asks for the ply delta plies from the one shown (no game, no step).
    void StepThroughGame(int delta);
    int PieceSetId() const { return m_nPieceSetId; }
    // An event sound of the "Sound" folder; edit-mode clicks pick and put pieces with it.
    void SetSoundPlayer(std::function<void(const char* file)> play) { m_playSound = std::move(play); }
    // One click while the board is edited (a left click from the control thread, a right click
    // straight from the mouse); GUI thread.
    void EditBoardClick(const ViewClick& click);
    const EditSelection& EditMarks() const { return m_edit; }
    // The turns of the board drop the piece selected or picked up (its mark would stand on
    // another square).
    void DropSelection();
    // Shows a context menu by its number at a screen point.
    void SetContextMenuHandler(std::function<void(int menu, QPoint global)> show) { m_contextMenu = std::move(show); }

    // ---- Clocks and players ----
    // The two clock displays the view places beside the board; their rectangles are kept in the
    // clocks as well.
    void AttachClocks(CTimeCtrl& clocks, ClockDisplay* black, ClockDisplay* red);
    // Where the players' names come from. The view reads it on the GUI thread whenever it shows a
    // game and when told to.
    void SetPlayerNameSource(std::function<PlayerNameSources()> source);
    void RefreshPlayerNames();
    // Reads the names again and redraws only when the names shown change (an engine given a
    // side or taken off it); cheap enough for every pass of the control thread.
    void FollowPlayerNames();
    // The names beside the clocks as the current layout shows them.
    PlayerNames ShownNames() const;
    // The plies without capture to show on the grid (an online game near its move limit) in the
    // game shown, read when the names are; none shows nothing.
    void SetNonCaptureSource(std::function<std::optional<int>(const CChessGame&)> source) {
        m_nonCaptureSource = std::move(source);
    }
    std::optional<int> ShownNonCaptureCount() const { return m_nonCapture; }
    ClockPlaces ClockRects() const;

    // ---- Appearance ----
    const AppearanceSettings& Appearance() const { return m_appearance; }
    // One of the six display toggles: flips it and shows the result.
    void OnAppearanceToggle(unsigned command);
    // The next picture of the program folder's "Background" or "BoardImage" folder.
    void NextBackground();
    void NextBoardPicture();
    void SetBackgroundMode(int mode);
    void SetTransparency(int alpha);
    const std::string& BackgroundPath() const { return m_strBackgroundPath; }

    platform::LResult OnMessage(platform::Message& message) override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A left click is only stored: the control thread's click routine handles it.
    void mousePressEvent(QMouseEvent* event) override;
    // A right click that edited the board is not followed by a menu.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // The game copied (none: an empty board).
    void ShowGame(const CChessGame* game);
    void ReadOptions();
    void SyncOptions();
    void LoadPictures();
    void Relayout();
    // Lays the board out for the client and finds the scale it is drawn at; true when either
    // changed.
    bool FitToClient();
    ViewRect ContentNow() const;
    ViewPoint LayoutPoint(QPointF at) const;
    void RedrawBoardLayer();
    void PlaceClockDisplays();
    bool BottomClocks() const;

    CChessGame* m_game = nullptr;
    ViewGeometry m_geometry;
    ViewCopy m_copy;
    std::function<void(const CChessGame&)> m_shown;
    PieceImages m_pieces;
    BoardPictures m_pictures;
    DrawOptions m_options;
    QImage m_cache;
    bool m_bCacheDirty = true;
    ViewSharedState m_shared;
    int m_nBoardFlip = 0;
    int m_nPieceSetId = platform::ID_PIECES_SMALL;
    AppearanceSettings m_appearance;
    std::string m_strBackgroundPath, m_strBoardPath;  // GBK; empty: the built-in picture
    MOVE m_arrows[2] = {};
    std::function<bool(unsigned id)> m_commands;
    SideIcons m_sideIcons;
    std::function<PlayerNameSources()> m_nameSource;
    PlayerNameSources m_nameSources;
    std::function<std::optional<int>(const CChessGame&)> m_nonCaptureSource;
    std::optional<int> m_nonCapture;
    CTimeCtrl* m_clocks = nullptr;
    ClockDisplay* m_clockDisplays[2] = {};  // black, red; owned by the view as their parent
    int m_nClockW = 96, m_nClockH = 20;
    double m_scale = 1.0;
    bool m_bLaidOutForEditing = false;
    EditSelection m_edit;
    std::function<void(const char* file)> m_playSound;
    std::function<void(int menu, QPoint global)> m_contextMenu;
};
