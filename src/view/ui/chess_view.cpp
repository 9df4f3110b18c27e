#include "view/ui/chess_view.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "base/ctrl_states.h"
#include "base/program_folder.h"
#include "base/request_codes.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "clock/time_ctrl.h"
#include "core/chess_game.h"
#include "core/game_snapshot.h"
#include "core/move_tables.h"
#include "platform/command_ids.h"
#include "platform/file_names.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/window_messages.h"
#include "view/piece_set_files.h"
#include "view/ply_navigation.h"
#include "view/ui/clock_display.h"
#include "view/view_context_menus.h"
#include "view/view_fit.h"

namespace {

// A picture path as the settings keep it: a path in the program folder without the folder.
std::string StoredPicturePath(const std::string& path) {
    const std::string program = ProgramFolder();
    return path.compare(0, program.size(), program) == 0 ? path.substr(program.size()) : path;
}

// The file a picture setting names: a name without a leading "/" lies in the program folder; a
// name whose file is missing gives the default file. Empty when there is none.
std::string SettingPicturePath(const char* key, const char* folder) {
    const std::string program = ProgramFolder();
    const std::string defaultPath = program + folder + "/001.jpg";
    std::string path = SettingFile().ReadSettingString("Image", key, defaultPath);
    if (!path.empty() && path[0] != '/') path = program + path;
    if (!platform::IsRegularFile(path)) path = defaultPath;
    return platform::IsRegularFile(path) ? path : std::string();
}

// The picture of a path, or the built-in one under res/ when the file cannot be read.
QImage LoadPictureOrBuiltin(const std::string& path, const char* resource) {
    QImage image;
    if (!path.empty() && platform::IsRegularFile(path) && image.load(platform::GbkToQString(path))) return image;
    image.load(platform::GbkToQString(ProgramFolder() + "res/" + resource));
    return image;
}

}  // namespace

CChessView::CChessView(QWidget* parent) : QWidget(parent) {
    setObjectName("BoardView");
    setMinimumSize(240, 260);
    setFocusPolicy(Qt::StrongFocus);
    ReadOptions();
    LoadPictures();
    SelectPieceSet(SettingFile().ReadSettingInt("Image", "PieceImageIndex", kDefaultPieceSetId));
    platform::MainBus().Attach(*this);
}

CChessView::~CChessView() {
    platform::MainBus().Detach(*this);
    const SettingFile settings;
    m_appearance.Write(settings);
    if (!m_strBackgroundPath.empty())
        settings.WriteSettingString("Image", "BackgroundName", StoredPicturePath(m_strBackgroundPath));
    if (!m_strBoardPath.empty())
        settings.WriteSettingString("Image", "BoardImageName", StoredPicturePath(m_strBoardPath));
}

void CChessView::ReadOptions() {
    m_appearance = AppearanceSettings::Read(SettingFile());
    SyncOptions();
}

void CChessView::SyncOptions() {
    // The control thread sends the engine's line only while this word is set: the option lives
    // there, read at start-up and flipped by the toggle.
    g_bDrawArrow = m_appearance.IsOn(platform::ID_BOARD_DRAW_ARROWS) ? 1 : 0;
    m_options.drawCoord = m_appearance.IsOn(platform::ID_BOARD_DRAW_GRID);
    m_options.drawDigit = m_appearance.IsOn(platform::ID_BOARD_DRAW_DIGITS);
    m_options.stretchBackground = m_appearance.BackgroundMode() == kBackgroundStretch;
    m_options.boardAlpha = m_appearance.Transparency();
}

void CChessView::LoadPictures() {
    m_strBackgroundPath = SettingPicturePath("BackgroundName", "Background");
    m_strBoardPath = SettingPicturePath("BoardImageName", "BoardImage");
    m_pictures.background = LoadPictureOrBuiltin(m_strBackgroundPath, "background.png");
    m_pictures.board = LoadPictureOrBuiltin(m_strBoardPath, "board.png");
    m_pictures.fileDigits.load(platform::GbkToQString(ProgramFolder() + "res/file_digits.png"));
    m_sideIcons.black.load(platform::GbkToQString(ProgramFolder() + "res/side_black.png"));
    m_sideIcons.red.load(platform::GbkToQString(ProgramFolder() + "res/side_red.png"));
}

void CChessView::RedrawBoardLayer() {
    SyncOptions();
    m_bCacheDirty = true;
    update();
}

void CChessView::OnAppearanceToggle(unsigned command) {
    const ToggleEffect effect = m_appearance.Toggle(command, SettingFile());
    g_bDrawArrow = m_appearance.IsOn(platform::ID_BOARD_DRAW_ARROWS) ? 1 : 0;
    switch (effect) {
        case ToggleEffect::ClearArrows:
            m_arrows[0] = m_arrows[1] = 0;
            update();
            break;
        case ToggleEffect::Relayout:
            Relayout();
            break;
        case ToggleEffect::RedrawBoard:
            RedrawBoardLayer();
            break;
        case ToggleEffect::Nothing:
            update();
            break;
    }
}

void CChessView::NextBackground() {
    const auto next = NextPictureFile(ProgramFolder() + "Background/", m_strBackgroundPath, false);
    if (!next) return;
    m_strBackgroundPath = *next;
    m_pictures.background = LoadPictureOrBuiltin(m_strBackgroundPath, "background.png");
    RedrawBoardLayer();
}

void CChessView::NextBoardPicture() {
    const auto next = NextPictureFile(ProgramFolder() + "BoardImage/", m_strBoardPath, true);
    if (!next) return;
    m_strBoardPath = *next;
    m_pictures.board = LoadPictureOrBuiltin(m_strBoardPath, "board.png");
    RedrawBoardLayer();
}

void CChessView::SetBackgroundMode(int mode) {
    m_appearance.SetBackgroundMode(mode);
    RedrawBoardLayer();
}

void CChessView::SetTransparency(int alpha) {
    m_appearance.SetTransparency(alpha);
    RedrawBoardLayer();
}

void CChessView::SelectPieceSet(int id) {
    const bool user = IsUserPieceSetId(id);
    m_nPieceSetId = user ? id : NormalizeBuiltinSetId(id);
    const std::string entry = user ? SettingFile().ReadSettingString("Piece", std::to_string(id), "") : "";
    m_pieces.LoadForId(m_nPieceSetId, entry, ProgramFolder());
    SettingFile().WriteSettingInt("Image", "PieceImageIndex", m_nPieceSetId);
    m_geometry.SetPieceSize(m_pieces.Width(), m_pieces.Height());
    Relayout();
}

void CChessView::OnPieceSetCommand(int id) {
    if (IsUserPieceSetId(id) && SettingFile().ReadSettingString("Piece", std::to_string(id), "").empty()) return;
    SelectPieceSet(id);
}

void CChessView::Relayout() {
    FitToClient();
    PlaceClockDisplays();
    m_bCacheDirty = true;
    update();
}

bool CChessView::FitToClient() {
    const ViewRect board = m_geometry.m_rcBoard;
    const double scale = m_scale;
    const bool editing = g_nCtrlState == kStateEditing;
    if (editing != m_bLaidOutForEditing) {
        // Editing starts and ends with nothing picked up.
        m_edit = {};
        m_bLaidOutForEditing = editing;
    }
    const bool fixed = m_appearance.IsOn(platform::ID_BOARD_FIXED), bottom = BottomClocks();
    m_geometry.Layout(height(), fixed, bottom);
    m_scale = FitScale(ContentNow(), width(), height());
    if (m_scale < 1.0) {
        // Without room to centre the board it goes to the top, and the whole drawing shrinks.
        m_geometry.Layout(0, fixed, bottom);
        m_scale = FitScale(ContentNow(), width(), height());
    }
    return board != m_geometry.m_rcBoard || scale != m_scale;
}

ViewRect CChessView::ContentNow() const {
    const bool bottom = BottomClocks();
    const ClockPlaces clocks = ClockRects();
    const SideLabels labels = PlaceSideLabels(m_geometry, clocks, bottom, IsViewTurned(m_nBoardFlip));
    const PlayerNames names = ShownNames();
    return ContentBounds({m_geometry, clocks, labels, NameLineCount(labels.red, names.red),
                          NameLineCount(labels.black, names.black), g_nCtrlState == kStateEditing});
}

QPoint CChessView::WidgetPoint(ViewPoint point) const {
    return QPoint(static_cast<int>(std::lround(point.x * m_scale)), static_cast<int>(std::lround(point.y * m_scale)));
}

ViewPoint CChessView::LayoutPoint(QPointF at) const {
    return {static_cast<int>(std::floor(at.x() / m_scale)), static_cast<int>(std::floor(at.y() / m_scale))};
}

bool CChessView::BottomClocks() const { return m_appearance.IsOn(platform::ID_BOARD_BOTTOM_CLOCK); }

ClockPlaces CChessView::ClockRects() const {
    return PlaceClocks(m_geometry, m_nClockW, m_nClockH, BottomClocks(), IsViewTurned(m_nBoardFlip));
}

void CChessView::PlaceClockDisplays() {
    if (!m_clocks) return;
    const ClockPlaces places = ClockRects();
    const ViewRect rects[2] = {places.black, places.red};
    auto clockRect = [](const ViewRect& r) { return ClockRect{r.left, r.top, r.right, r.bottom}; };
    m_clocks->LayoutDisplays(clockRect(places.black), clockRect(places.red));
    for (int index : {0, 1}) {
        const ViewRect& r = rects[index];
        const QPoint topLeft = WidgetPoint({r.left, r.top}), bottomRight = WidgetPoint({r.right, r.bottom});
        if (m_clockDisplays[index])
            m_clockDisplays[index]->Place({topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()});
    }
}

void CChessView::AttachClocks(CTimeCtrl& clocks, ClockDisplay* black, ClockDisplay* red) {
    m_clocks = &clocks;
    m_clockDisplays[0] = black;
    m_clockDisplays[1] = red;
    const ClockRect& size = clocks.m_rcDisplay[0];
    if (size.right > size.left && size.bottom > size.top) {
        m_nClockW = size.right - size.left;
        m_nClockH = size.bottom - size.top;
    }
    PlaceClockDisplays();
    update();
}

void CChessView::SetPlayerNameSource(std::function<PlayerNameSources()> source) {
    m_nameSource = std::move(source);
    RefreshPlayerNames();
}

void CChessView::RefreshPlayerNames() {
    if (m_nameSource) m_nameSources = m_nameSource();
    m_nonCapture = m_nonCaptureSource && m_game ? m_nonCaptureSource(*m_game) : std::nullopt;
    // Names of more lines may need a smaller drawing.
    if (FitToClient()) Relayout();
    update();
}

void CChessView::FollowPlayerNames() {
    if (!m_nameSource) return;
    const PlayerNames before = ShownNames();
    m_nameSources = m_nameSource();
    if (ShownNames() == before) return;
    if (FitToClient()) Relayout();
    update();
}

PlayerNames CChessView::ShownNames() const {
    return BottomClocks() ? BottomLayoutNames(m_nameSources) : SideLayoutNames(m_nameSources);
}

void CChessView::SetGame(CChessGame* game) {
    m_game = game;
    Refresh();
}

void CChessView::Refresh() { ShowGame(m_game); }

void CChessView::Show(const CChessGame& game) { ShowGame(&game); }

void CChessView::ShowGame(const CChessGame* game) {
    // While the board is edited the copy is the edit board: the game must not overwrite it.
    if (g_nCtrlState == kStateEditing) return update();
    if (m_nameSource) m_nameSources = m_nameSource();
    m_nonCapture = m_nonCaptureSource && game ? m_nonCaptureSource(*game) : std::nullopt;
    m_shared.m_nSelPiece = 0;
    if (game) {
        const bool turned = IsViewTurned(m_nBoardFlip);
        m_copy.Load(*game, turned);
        if (m_shown) m_shown(*game);
        const int last = game->m_nPly > 1 ? static_cast<int>(game->m_history[game->m_nPly - 1] & 0xFFFF) : 0;
        m_shared.m_nMarkMove = last ? ToViewMove(static_cast<MOVE>(last), m_nBoardFlip) : 0;
    } else {
        m_copy = ViewCopy{};
        m_shared.m_nMarkMove = 0;
    }
    if (FitToClient()) Relayout();
    update();
}

void CChessView::RepaintBoard(int markMove) {
    m_shared.m_nMarkMove = markMove;
    // Editing shows the palette where the clocks were: the drawing may need another scale.
    Relayout();
}

void CChessView::DropSelection() {
    m_edit.piece = 0;
    m_edit.mark = {};
    m_shared.m_nSelPiece = 0;
}

void CChessView::EditBoardClick(const ViewClick& click) {
    if (g_nCtrlState != kStateEditing) return;
    const EditClickOutcome outcome = ::EditBoardClick(m_copy, m_edit, click.geometry, click.flags, click.point);
    m_shared.m_nSelPiece = m_edit.piece;
    if (outcome.sound && m_playSound) m_playSound(outcome.sound);
    if (outcome.changed) update();
}

void CChessView::SetOrientation(int flip) {
    m_nBoardFlip = flip;
    m_options.turned = IsViewTurned(flip);
    PlaceClockDisplays();
    m_bCacheDirty = true;
}

void CChessView::SetBoardFlip(int flip) {
    SetOrientation(flip);
    Refresh();
}

void CChessView::SetArrowMoves(MOVE first, MOVE second) {
    if (!g_bDrawArrow) return;
    // The engine's moves are the game's squares; the board is drawn turned when flipped.
    m_arrows[0] = first ? ToViewMove(first, m_nBoardFlip) : 0;
    m_arrows[1] = second ? ToViewMove(second, m_nBoardFlip) : 0;
    update();
}

platform::LResult CChessView::OnMessage(platform::Message& message) {
    // Every message to the view means the game may have changed: a move shown, a new position, a
    // take-back or a rotation.
    if (message.id == platform::UM_EDIT_BOARD_CLICK) {
        if (const auto* click = std::any_cast<ViewClick>(&message.payload)) EditBoardClick(*click);
        return 1;
    }
    if (message.id == platform::UM_GOTOPLY) {
        if (m_game)
            RequestPlyFromPane(m_shared, static_cast<int>(message.wparam), static_cast<int>(message.lparam),
                               m_copy.ply);
        return 0;
    }
    if (message.id == platform::WM_COMMAND && m_commands && m_commands(static_cast<unsigned>(message.wparam))) return 0;
    if (message.id == platform::UM_SHOWMOVE) {
        // A move's message carries the game as it stood after the move: the control thread goes on
        // with the live game without waiting for this window. The navigation's sends carry none.
        if (const GameSnapshot shown = SnapshotIn(message.payload)) {
            Show(*shown);
            // Drawn now rather than at the event loop's next paint: the panes' messages behind
            // this one, and the painting of the panes they change, would otherwise come first.
            repaint();
            return 0;
        }
    }
    if (message.id == platform::UM_SHOWMOVE || message.id == platform::WM_COMMAND) Refresh();
    if (message.id == platform::WM_PAINT) update();
    return 0;
}

QImage CChessView::BoardPicture(const CChessGame& game) const {
    const ViewRect& board = m_geometry.m_rcBoard;
    // The board layer at its own size over the window background, as the board stands in the
    // window (its picture may be drawn translucent), then the board's part of it.
    DrawOptions options = m_options;
    options.turned = false;
    const QImage layer = BuildBoardCache(QSize(board.right, board.bottom), m_pictures, m_geometry, options, 1.0);
    QImage picture = layer.copy(board.left, board.top, board.right - board.left, board.bottom - board.top);
    ViewCopy copy;
    copy.Load(game, false);
    QPainter painter(&picture);
    painter.translate(-board.left, -board.top);
    DrawMarksAndPieces(painter, m_pieces, m_geometry, copy, 0);
    return picture;
}

QRect CChessView::BoardRect() const {
    const ViewRect& r = m_geometry.m_rcBoard;
    return QRect(WidgetPoint({r.left, r.top}), WidgetPoint({r.right, r.bottom}) - QPoint(1, 1));
}

QSize CChessView::sizeHint() const {
    // Room for the clocks with two lines of names under the board, or for the clocks and names
    // right of it.
    if (BottomClocks()) return {m_geometry.m_nBoardW + 10, m_geometry.m_nBoardH + 70};
    return {m_geometry.m_nBoardW + 20 + std::max(m_nClockW, 130), m_geometry.m_nBoardH + 10};
}

void CChessView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Relayout();
}

void CChessView::mousePressEvent(QMouseEvent* event) {
    const bool left = event->button() == Qt::LeftButton;
    const bool editingRight = event->button() == Qt::RightButton && g_nCtrlState == kStateEditing;
    if (!left && !editingRight) return QWidget::mousePressEvent(event);
    int flags = left ? MK_LBUTTON : MK_RBUTTON;
    if (event->modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
    const ViewPoint at = LayoutPoint(event->position());
    if (!left) return EditBoardClick({at, flags, m_geometry});
    m_shared.StoreClick(at, flags, m_geometry);
    g_nCtrlEvent = kRequestBoardClick;
    g_ctrlWake.Set();
}

void CChessView::contextMenuEvent(QContextMenuEvent* event) {
    if (m_edit.noContextMenu) {
        m_edit.noContextMenu = false;
        event->accept();
        return;
    }
    if (!m_contextMenu) return QWidget::contextMenuEvent(event);
    const ViewPoint at = LayoutPoint(event->pos());
    const ViewRect& board = m_geometry.m_rcBoard;
    const bool onBoard = at.x >= board.left && at.x < board.right && at.y >= board.top && at.y < board.bottom;
    m_contextMenu(ContextMenuAt(onBoard, g_nCtrlState == kStateEditing), event->globalPos());
    event->accept();
}

int CChessView::SelectMoveSource(MOVE move) {
    if (move == 0) return 0;
    const int from = ToViewMove(move, m_nBoardFlip) >> 8;
    if (!OnBoard(from)) return 0;
    m_shared.StoreClick(m_geometry.SquareCentre(from), MK_LBUTTON, m_geometry);
    g_nCtrlEvent = kRequestBoardClick;
    g_ctrlWake.Set();
    return 1;
}

void CChessView::StepThroughGame(int delta) {
    if (m_game) RequestPly(m_shared, m_copy.ply + delta);
}

void CChessView::keyReleaseEvent(QKeyEvent* event) {
    if (!m_game || event->isAutoRepeat()) return QWidget::keyReleaseEvent(event);
    if (event->key() == Qt::Key_Up)
        StepThroughGame(-1);
    else if (event->key() == Qt::Key_Down)
        StepThroughGame(+1);
    else
        QWidget::keyReleaseEvent(event);
}

void CChessView::paintEvent(QPaintEvent*) {
    if (m_bCacheDirty || m_cache.isNull()) {
        m_cache = BuildBoardCache(size(), m_pictures, m_geometry, m_options, m_scale, devicePixelRatioF());
        m_bCacheDirty = false;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_cache);
    painter.scale(m_scale, m_scale);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_scale < 1.0);
    if (g_nCtrlState == kStateEditing) {
        DrawPalette(painter, m_pieces, m_geometry, m_copy, m_edit.mark);
    } else {
        DrawMarksAndPieces(painter, m_pieces, m_geometry, m_copy, m_shared.m_nMarkMove);
        const bool bottom = BottomClocks();
        DrawSideLabels(painter, PlaceSideLabels(m_geometry, ClockRects(), bottom, IsViewTurned(m_nBoardFlip)),
                       ShownNames(), m_sideIcons);
    }
    if (m_nonCapture) DrawNonCaptureCounter(painter, m_geometry.m_rcGrid, *m_nonCapture);
    if (!g_bDrawArrow) return;
    for (MOVE move : m_arrows) {
        const int from = move >> 8;
        if (move == 0 || m_copy.board[from] == 0) continue;
        DrawArrow(painter, m_geometry, move, (m_copy.board[from] & 32) != 0);
    }
}
