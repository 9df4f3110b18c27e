// Draws the built-in set of the animated record (cells of 24 pixels from (1, 1), pieces of 18): a
// board picture that carries the grid, the river and the palaces, and fourteen BMP pieces keyed by
// the colour of their pixel (2, 2). Run it with the res/ folder as its argument; it needs the WenQuanYi Zen Hei
// font, the files it writes do not.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

// The export set's order: board, then red king, advisor, bishop, knight, rook, cannon, pawn, then
// black.
const char* const kNames[] = {"rk", "rg", "re", "rh", "rr", "rc", "rp", "bk", "bg", "be", "bh", "br", "bc", "bp"};
const char* const kGlyphs[] = {"帅", "仕", "相", "马", "车", "炮", "兵", "将", "士", "象", "马", "车", "炮", "卒"};

const QColor kKey(255, 0, 255);
const QColor kWood(222, 184, 120);
const QColor kLine(70, 40, 16);

struct Layout {
    int originX, originY, pitch, piece, width, height;
};

QImage Piece(int size, bool red, const char* glyph) {
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(kKey);
    QPainter painter(&image);
    // No antialiasing at the rim: the key colour must stay exact around the piece.
    painter.setPen(QPen(QColor(110, 70, 30), 1));
    painter.setBrush(QColor(246, 226, 184));
    // Inset by a pixel so that pixel (2, 2), which gives the key colour, stays outside the rim.
    painter.drawEllipse(QRect(1, 1, size - 3, size - 3));
    QFont font("WenQuanYi Zen Hei");
    font.setPixelSize(size * 2 / 3);
    painter.setFont(font);
    painter.setPen(red ? QColor(178, 24, 24) : QColor(24, 24, 24));
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString::fromUtf8(glyph));
    painter.end();
    if (image.pixelColor(2, 2) != kKey) std::fprintf(stderr, "the key pixel of %s is covered\n", glyph);
    return image;
}

QImage Board(const Layout& layout) {
    QImage image(layout.width, layout.height, QImage::Format_RGB32);
    image.fill(kWood);
    QPainter painter(&image);
    painter.setPen(QPen(kLine, 1));
    const int half = layout.piece / 2;
    auto x = [&](int file) { return layout.originX + layout.pitch * file + half; };
    auto y = [&](int row) { return layout.originY + layout.pitch * row + half; };
    for (int row = 0; row < 10; ++row) painter.drawLine(x(0), y(row), x(8), y(row));
    for (int file = 0; file < 9; ++file) {
        if (file == 0 || file == 8) {
            painter.drawLine(x(file), y(0), x(file), y(9));
        } else {
            painter.drawLine(x(file), y(0), x(file), y(4));
            painter.drawLine(x(file), y(5), x(file), y(9));
        }
    }
    for (int top : {0, 7}) {
        painter.drawLine(x(3), y(top), x(5), y(top + 2));
        painter.drawLine(x(5), y(top), x(3), y(top + 2));
    }
    painter.drawRect(x(0) - 3, y(0) - 3, x(8) - x(0) + 6, y(9) - y(0) + 6);
    return image;
}

bool WriteSet(const QString& folder, const Layout& layout) {
    QDir().mkpath(folder);
    bool ok = Board(layout).save(folder + "/board.bmp", "BMP");
    for (int i = 0; i < 14; ++i)
        ok &= Piece(layout.piece, i < 7, kGlyphs[i]).save(folder + "/" + kNames[i] + ".bmp", "BMP");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_export_pictures RES_FOLDER\n");
        return 2;
    }
    const QString res = QString::fromLocal8Bit(argv[1]) + "/export";
    return WriteSet(res + "/animation", {1, 1, 24, 18, 1 + 24 * 8 + 18 + 1, 1 + 24 * 9 + 18 + 1}) ? 0 : 1;
}
