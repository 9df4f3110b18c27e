#include "app/ui/board_widget.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "core/chess_game.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/window_messages.h"

namespace {

constexpr int kFirstRow = 3;
constexpr int kFirstColumn = 3;

// Piece kind of an id's offset within its side: king, rooks, cannons, knights, bishops, advisors,
// pawns.
int KindOf(int id) {
    constexpr int kKinds[16] = {KIND_KING,   KIND_ROOK,   KIND_ROOK,   KIND_CANNON,  KIND_CANNON,  KIND_KNIGHT,
                                KIND_KNIGHT, KIND_BISHOP, KIND_BISHOP, KIND_ADVISOR, KIND_ADVISOR, KIND_PAWN,
                                KIND_PAWN,   KIND_PAWN,   KIND_PAWN,   KIND_PAWN};
    return kKinds[id & 15];
}

// The characters on the pieces, red's and black's, by kind (GBK).
const char* PieceText(int id) {
    static const char* const kRed[] = {"\xCB\xA7", "\xB3\xB5", "\xC5\xDA", "\xC2\xED",
                                       "\xCF\xE0", "\xCA\xCB", "\xB1\xF8"};
    static const char* const kBlack[] = {"\xBD\xAB", "\xB3\xB5", "\xC5\xDA", "\xC2\xED",
                                         "\xCF\xF3", "\xCA\xBF", "\xD7\xE4"};
    return (id & SIDE_RED) ? kRed[KindOf(id)] : kBlack[KindOf(id)];
}

const QColor kBoardColour(236, 200, 140);
const QColor kLineColour(70, 40, 20);
const QColor kRedInk(190, 20, 20);
const QColor kBlackInk(20, 20, 20);

}  // namespace

BoardWidget::BoardWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("BoardView");
    setMinimumSize(240, 260);
    setFocusPolicy(Qt::StrongFocus);
    platform::MainBus().Attach(*this);
}

void BoardWidget::SetGame(CChessGame* game) {
    m_game = game;
    Refresh();
}

BoardWidget::~BoardWidget() { platform::MainBus().Detach(*this); }

void BoardWidget::Refresh() {
    if (m_game)
        std::copy(std::begin(m_game->m_board), std::end(m_game->m_board), m_board.begin());
    else
        m_board.fill(0);
    update();
}

void BoardWidget::SetArrowMoves(MOVE first, MOVE second) {
    m_arrows[0] = first;
    m_arrows[1] = second;
    update();
}

platform::LResult BoardWidget::OnMessage(platform::Message& message) {
    // Every message to the view means the game may have changed: a move shown (1030), a new
    // position (1730), a take-back or a rotation.
    if (message.id == platform::UM_SHOWMOVE || message.id == platform::WM_COMMAND) Refresh();
    return 0;
}

BoardWidget::Geometry BoardWidget::Layout() const {
    const double cell = std::max(10.0, std::min(width() / 9.6, height() / 10.6));
    return {(width() - cell * 8) / 2, (height() - cell * 9) / 2, cell};
}

QRect BoardWidget::BoardRect() const {
    const Geometry g = Layout();
    return QRectF(g.left - g.cell / 2, g.top - g.cell / 2, g.cell * 9, g.cell * 10).toAlignedRect();
}

QPointF BoardWidget::SquareCentre(const Geometry& g, int square) const {
    return {g.left + (SquareColumn(square) - kFirstColumn) * g.cell, g.top + (SquareRow(square) - kFirstRow) * g.cell};
}

void BoardWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(120, 90, 60));
    const Geometry g = Layout();
    p.fillRect(BoardRect(), kBoardColour);
    p.setPen(QPen(kLineColour, std::max(1.0, g.cell / 30)));
    auto at = [&](double column, double row) { return QPointF(g.left + column * g.cell, g.top + row * g.cell); };
    for (int row = 0; row < 10; ++row) p.drawLine(at(0, row), at(8, row));
    for (int column = 0; column < 9; ++column) {
        if (column == 0 || column == 8) {
            p.drawLine(at(column, 0), at(column, 9));
        } else {
            p.drawLine(at(column, 0), at(column, 4));  // the river cuts the inner files
            p.drawLine(at(column, 5), at(column, 9));
        }
    }
    for (double top : {0.0, 7.0}) {  // the palaces' diagonals
        p.drawLine(at(3, top), at(5, top + 2));
        p.drawLine(at(5, top), at(3, top + 2));
    }
    QFont riverFont = font();
    riverFont.setPixelSize(static_cast<int>(g.cell * 0.45));
    p.setFont(riverFont);
    p.drawText(QRectF(at(0, 4), at(8, 5)), Qt::AlignCenter,
               platform::GbkToQString("\xB3\xFE  \xBA\xD3          \xBA\xBA  \xBD\xE7"));  // 楚河 汉界

    QFont pieceFont = font();
    pieceFont.setPixelSize(static_cast<int>(g.cell * 0.5));
    pieceFont.setBold(true);
    p.setFont(pieceFont);
    const double radius = g.cell * 0.45;
    for (int square = 0; square < 256; ++square) {
        const int id = m_board[square];
        if (id == 0) continue;
        const QPointF centre = SquareCentre(g, square);
        const QColor ink = (id & SIDE_RED) ? kRedInk : kBlackInk;
        p.setPen(QPen(ink, std::max(1.0, g.cell / 25)));
        p.setBrush(QColor(250, 230, 190));
        p.drawEllipse(centre, radius, radius);
        p.drawEllipse(centre, radius * 0.82, radius * 0.82);
        p.drawText(QRectF(centre.x() - radius, centre.y() - radius, radius * 2, radius * 2), Qt::AlignCenter,
                   platform::GbkToQString(PieceText(id)));
    }
    p.setPen(QPen(QColor(30, 120, 220, 200), g.cell / 10, Qt::SolidLine, Qt::RoundCap));
    for (MOVE move : m_arrows) {
        if (move == 0) continue;
        const QPointF from = SquareCentre(g, MoveFrom(move));
        const QPointF to = SquareCentre(g, MoveTo(move));
        p.drawLine(from, to);
        const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
        for (double side : {-0.5, 0.5})
            p.drawLine(to, to - QPointF(std::cos(angle + side), std::sin(angle + side)) * (g.cell * 0.3));
    }
}
