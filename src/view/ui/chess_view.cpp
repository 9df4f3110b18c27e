#include "view/ui/chess_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "base/ctrl_states.h"
#include "base/program_folder.h"
#include "base/request_codes.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "core/chess_game.h"
#include "core/move_tables.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/window_messages.h"
#include "view/piece_set_files.h"
#include "view/ply_navigation.h"

namespace {

// A picture named by a setting: a name without a leading "/" lies in the program folder; a name
// whose file is missing gives the default file, and a missing default the picture under res/.
QImage LoadSettingPicture(const char* key, const char* folder, const char* resource) {
    const std::string program = ProgramFolder();
    const std::string defaultPath = program + folder + "/001.jpg";
    std::string path = SettingFile().ReadSettingString("Image", key, defaultPath);
    if (!path.empty() && path[0] != '/') path = program + path;
    if (!FileExistsOnDisk(path)) path = defaultPath;
    QImage image;
    if (FileExistsOnDisk(path) && image.load(platform::GbkToQString(path))) return image;
    image.load(platform::GbkToQString(program + "res/" + resource));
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
    settings.WriteSettingInt("Image", "DrawArrow", m_bDrawArrow);
    settings.WriteSettingInt("Image", "BottomTimeCtrl", m_bBottomClock);
    settings.WriteSettingInt("Image", "FixedBoard", m_bFixedBoard);
    settings.WriteSettingInt("Image", "DrawCoord", m_options.drawCoord);
    settings.WriteSettingInt("Image", "DrawDigit", m_options.drawDigit);
    settings.WriteSettingInt("Image", "BoardTransparent", m_options.boardAlpha);
    settings.WriteSettingInt("Image", "BackgroundStretchMode", m_options.stretchBackground);
}

void CChessView::ReadOptions() {
    const SettingFile settings;
    m_bDrawArrow = settings.ReadSettingInt("Image", "DrawArrow", 0) != 0;
    m_options.drawDigit = settings.ReadSettingInt("Image", "DrawDigit", 1) != 0;
    m_bBottomClock = settings.ReadSettingInt("Image", "BottomTimeCtrl", 1) != 0;
    m_bFixedBoard = settings.ReadSettingInt("Image", "FixedBoard", 1) != 0;
    m_options.drawCoord = settings.ReadSettingInt("Image", "DrawCoord", 1) != 0;
    m_options.stretchBackground = settings.ReadSettingInt("Image", "BackgroundStretchMode", 1) != 0;
    m_options.boardAlpha = std::clamp(settings.ReadSettingInt("Image", "BoardTransparent", 128), 0, 255);
}

void CChessView::LoadPictures() {
    m_pictures.background = LoadSettingPicture("BackgroundName", "Background", "background.png");
    m_pictures.board = LoadSettingPicture("BoardImageName", "BoardImage", "board.png");
    m_pictures.fileDigits.load(platform::GbkToQString(ProgramFolder() + "res/file_digits.png"));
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
    m_geometry.Layout(height(), m_bFixedBoard, m_bBottomClock);
    m_bCacheDirty = true;
    update();
}

void CChessView::SetGame(CChessGame* game) {
    m_game = game;
    Refresh();
}

void CChessView::Refresh() {
    // While the board is edited the copy is the edit board: the game must not overwrite it.
    if (g_nCtrlState == kStateEditing) return update();
    m_shared.m_nSelPiece = 0;
    if (m_game) {
        const bool turned = IsViewTurned(m_nBoardFlip);
        m_copy.Load(*m_game, turned);
        const int last = m_game->m_nPly > 1 ? static_cast<int>(m_game->m_history[m_game->m_nPly - 1] & 0xFFFF) : 0;
        m_shared.m_nMarkMove = last ? ToViewMove(static_cast<MOVE>(last), m_nBoardFlip) : 0;
    } else {
        m_copy = ViewCopy{};
        m_shared.m_nMarkMove = 0;
    }
    update();
}

void CChessView::RepaintBoard(int markMove) {
    m_shared.m_nMarkMove = markMove;
    m_bCacheDirty = true;
    update();
}

void CChessView::SetTurned(bool turned) {
    m_nBoardFlip = turned ? 2 : 0;
    m_options.turned = turned;
    m_bCacheDirty = true;
}

void CChessView::SetBoardFlip(int flip) {
    m_nBoardFlip = flip;
    m_options.turned = IsViewTurned(flip);
    m_bCacheDirty = true;
    Refresh();
}

void CChessView::SetArrowMoves(MOVE first, MOVE second) {
    m_arrows[0] = first;
    m_arrows[1] = second;
    update();
}

platform::LResult CChessView::OnMessage(platform::Message& message) {
    // Every message to the view means the game may have changed: a move shown, a new position, a
    // take-back or a rotation.
    if (message.id == platform::WM_COMMAND && m_commands && m_commands(static_cast<unsigned>(message.wparam))) return 0;
    if (message.id == platform::UM_SHOWMOVE || message.id == platform::WM_COMMAND) Refresh();
    if (message.id == platform::WM_PAINT) update();
    return 0;
}

QRect CChessView::BoardRect() const {
    const ViewRect& r = m_geometry.m_rcBoard;
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

QSize CChessView::sizeHint() const { return {m_geometry.m_nBoardW + 10, m_geometry.m_nBoardH + 70}; }

void CChessView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Relayout();
}

void CChessView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    int flags = MK_LBUTTON;
    if (event->modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
    const QPoint at = event->position().toPoint();
    m_shared.StoreClick({at.x(), at.y()}, flags, m_geometry);
    g_nCtrlEvent = kRequestBoardClick;
}

int CChessView::SelectMoveSource(MOVE move) {
    if (move == 0) return 0;
    const int from = ToViewMove(move, m_nBoardFlip) >> 8;
    if (!OnBoard(from)) return 0;
    m_shared.StoreClick(m_geometry.SquareCentre(from), MK_LBUTTON, m_geometry);
    g_nCtrlEvent = kRequestBoardClick;
    return 1;
}

void CChessView::keyReleaseEvent(QKeyEvent* event) {
    if (!m_game || event->isAutoRepeat()) return QWidget::keyReleaseEvent(event);
    if (event->key() == Qt::Key_Up)
        RequestPly(m_shared, m_copy.ply - 1);
    else if (event->key() == Qt::Key_Down)
        RequestPly(m_shared, m_copy.ply + 1);
    else
        QWidget::keyReleaseEvent(event);
}

void CChessView::paintEvent(QPaintEvent*) {
    if (m_bCacheDirty || m_cache.isNull()) {
        m_cache = BuildBoardCache(size(), m_pictures, m_geometry, m_options);
        m_bCacheDirty = false;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_cache);
    DrawMarksAndPieces(painter, m_pieces, m_geometry, m_copy, m_shared.m_nMarkMove);
    if (!m_bDrawArrow) return;
    for (MOVE move : m_arrows) {
        const int from = move >> 8;
        if (move == 0 || m_copy.board[from] == 0) continue;
        DrawArrow(painter, m_geometry, move, (m_copy.board[from] & 32) != 0);
    }
}
