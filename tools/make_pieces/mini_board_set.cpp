#include "mini_board_set.h"

#include <QDir>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>

#include <cstdio>

namespace {

// Pieces of 20 pixels with the mini board's gap of 6 between squares.
constexpr int kPiece = 20;
constexpr int kPitch = kPiece + 6;
constexpr int kFiles = 9, kRanks = 10;

const char* const kFileNames[] = {"bk", "br", "bc", "bh", "be", "bg", "bp", "rk",
                                  "rr", "rc", "rh", "re", "rg", "rp", "mm"};

// Line crossings sit in the middle of each square, where the mini board centres its pieces.
QPointF Crossing(int file, int rank) { return {file * kPitch + kPitch / 2.0, rank * kPitch + kPitch / 2.0}; }

// White is the board picture's see-through colour, so the wood keeps away from it.
QImage Board() {
    QImage board(kFiles * kPitch, kRanks * kPitch, QImage::Format_RGB32);
    QPainter painter(&board);
    QLinearGradient wood(0, 0, board.width(), board.height());
    wood.setColorAt(0, QColor(232, 198, 138));
    wood.setColorAt(1, QColor(214, 176, 112));
    painter.fillRect(board.rect(), wood);
    painter.setPen(QPen(QColor(90, 56, 20), 1));
    for (int rank = 0; rank < kRanks; ++rank) painter.drawLine(Crossing(0, rank), Crossing(kFiles - 1, rank));
    for (int file = 0; file < kFiles; ++file) {
        const bool edge = file == 0 || file == kFiles - 1;
        painter.drawLine(Crossing(file, 0), Crossing(file, edge ? kRanks - 1 : 4));
        if (!edge) painter.drawLine(Crossing(file, 5), Crossing(file, kRanks - 1));
    }
    for (int top : {0, 7}) {
        painter.drawLine(Crossing(3, top), Crossing(5, top + 2));
        painter.drawLine(Crossing(5, top), Crossing(3, top + 2));
    }
    painter.setPen(QPen(QColor(90, 56, 20), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(Crossing(0, 0) - QPointF(3, 3), Crossing(kFiles - 1, kRanks - 1) + QPointF(3, 3)));
    QFont font("WenQuanYi Zen Hei");
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(QColor(96, 60, 24));
    const QRectF river(Crossing(0, 4), Crossing(kFiles - 1, 5));
    painter.drawText(river.adjusted(kPitch, 0, -river.width() / 2, 0), Qt::AlignCenter, QString::fromUtf8("楚 河"));
    painter.drawText(river.adjusted(river.width() / 2, 0, -kPitch, 0), Qt::AlignCenter, QString::fromUtf8("漢 界"));
    return board;
}

bool SaveBmp(const QImage& image, const QString& path) {
    if (image.convertToFormat(QImage::Format_RGB888).save(path, "BMP")) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

bool WriteFolder(const QString& folder, KeyedPieceDrawer piece, KeyedMarkDrawer mark) {
    QDir().mkpath(folder);
    bool ok = SaveBmp(Board(), folder + "/MiniBoard.bmp");
    for (int slot = 0; slot < 14; ++slot) ok &= SaveBmp(piece(kPiece, slot), folder + "/" + kFileNames[slot] + ".bmp");
    return ok && SaveBmp(mark(kPiece), folder + "/mm.bmp");
}

}  // namespace

bool WriteMiniBoardSet(const QString& res, KeyedPieceDrawer piece, KeyedMarkDrawer mark) {
    return WriteFolder(res + "/Piece/MiniBoard", piece, mark) && WriteFolder(res + "/miniboard", piece, mark);
}
