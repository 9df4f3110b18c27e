// Draws the board's pictures: round pieces with their Chinese character in three sets (24-pixel
// BMP keyed by a colour, 42- and 64-pixel PNG with alpha), the selection mark of each set, the
// built-in set the view falls back to, the screen link's strip of 32-pixel pieces for the
// fixed-layout client, the two side icons, and plain wood textures for the board
// and the window background. Run it with the res/ folder as its argument; it needs the WenQuanYi
// Zen Hei font, the files it writes do not.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "mini_board_set.h"

namespace {

// Slot order of a set: black king, rook, cannon, knight, bishop, advisor, pawn, then red.
const char* const kFileNames[] = {"bk", "br", "bc", "bh", "be", "bg", "bp", "rk", "rr", "rc", "rh", "re", "rg", "rp"};
const char* const kGlyphs[] = {"将", "车", "炮", "马", "象", "士", "卒", "帅", "车", "炮", "马", "相", "仕", "兵"};

// The BMP set's colour key: the loader reads it from pixel (2,2) of a piece and the mark's centre.
const QColor kKey(255, 0, 255);
const QColor kWood(226, 190, 128);
const QColor kRedInk(178, 24, 24);
const QColor kBlackInk(24, 24, 24);

QFont GlyphFont(int pixels) {
    QFont font("WenQuanYi Zen Hei");
    font.setPixelSize(pixels);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void DrawPiece(QPainter& painter, int size, bool red, const char* glyph) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPointF centre(size / 2.0, size / 2.0);
    const double radius = size / 2.0 - 0.75;
    // A soft shadow to the lower right lifts the piece off the board.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 60));
    painter.drawEllipse(centre + QPointF(size * 0.03, size * 0.04), radius - size * 0.02, radius - size * 0.02);
    QRadialGradient face(centre - QPointF(size * 0.15, size * 0.18), radius * 1.3);
    face.setColorAt(0, QColor(252, 236, 200));
    face.setColorAt(0.7, QColor(236, 204, 150));
    face.setColorAt(1, QColor(200, 160, 100));
    painter.setBrush(face);
    painter.setPen(QPen(QColor(110, 70, 30), std::max(1.0, size / 32.0)));
    painter.drawEllipse(centre, radius - size * 0.03, radius - size * 0.03);
    const QColor ink = red ? kRedInk : kBlackInk;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ink, std::max(1.0, size / 40.0)));
    const double inner = radius * 0.80;
    if (size >= 32) painter.drawEllipse(centre, inner, inner);
    painter.setFont(GlyphFont(static_cast<int>(size * (size >= 32 ? 0.58 : 0.70))));
    painter.setPen(ink);
    painter.drawText(QRectF(0, -size * 0.02, size, size), Qt::AlignCenter, QString::fromUtf8(glyph));
}

// The selection mark: four corner brackets, open in the middle.
void DrawMark(QPainter& painter, int size, const QColor& colour) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int arm = size / 4;
    const int width = std::max(2, size / 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const int far = size - width;
    for (int x : {0, far})
        for (int y : {0, far}) {
            const int ax = x == 0 ? 0 : size - arm;
            const int ay = y == 0 ? 0 : size - arm;
            painter.drawRect(ax, y, arm, width);
            painter.drawRect(x, ay, width, arm);
        }
}

QImage AlphaPiece(int size, int slot) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DrawPiece(painter, size, slot >= 7, kGlyphs[slot]);
    return image;
}

// Drawn over board wood so the edge blends with the board, then everything outside the disc
// becomes the key colour.
QImage KeyedPiece(int size, int slot) {
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(kWood);
    {
        QPainter painter(&image);
        DrawPiece(painter, size, slot >= 7, kGlyphs[slot]);
    }
    const double c = (size - 1) / 2.0;
    const double limit = size / 2.0 - 0.2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (std::hypot(x - c, y - c) > limit) image.setPixelColor(x, y, kKey);
    return image;
}

QImage AlphaMark(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DrawMark(painter, size, QColor(20, 90, 220));
    return image;
}

QImage KeyedMark(int size) {
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(kKey);
    QPainter painter(&image);
    DrawMark(painter, size, QColor(20, 90, 220));
    return image;
}

bool Save(const QImage& image, const QString& path) {
    if (image.save(path)) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

bool WriteSet(const QString& folder, int size, bool keyed) {
    QDir().mkpath(folder);
    const QString extension = keyed ? ".bmp" : ".png";
    bool ok = true;
    for (int slot = 0; slot < 14; ++slot)
        ok &=
            Save(keyed ? KeyedPiece(size, slot) : AlphaPiece(size, slot), folder + "/" + kFileNames[slot] + extension);
    ok &= Save(keyed ? KeyedMark(size) : AlphaMark(size), folder + "/mm" + extension);
    return ok;
}

// The fixed-layout client's fourteen 32 x 32 pieces side by side, in slot order, on board wood
// (the client's pictures carry no transparency). Its pieces are told apart in grey, by shape
// alone, so each side has its own traditional forms, as that client's set has.
QImage FixedLayoutStrip() {
    constexpr int kCell = 32;
    const char* const glyphs[] = {"將", "車", "砲", "馬", "象", "士", "卒", "帥", "俥", "炮", "傌", "相", "仕", "兵"};
    QImage strip(kCell * 14, kCell, QImage::Format_RGB32);
    strip.fill(kWood);
    QPainter painter(&strip);
    for (int slot = 0; slot < 14; ++slot) {
        painter.save();
        painter.translate(kCell * slot, 0);
        DrawPiece(painter, kCell, slot >= 7, glyphs[slot]);
        painter.restore();
    }
    return strip;
}

// Wood: a warm base with long wavy grain and a little fine noise, the same every run.
QImage Wood(int width, int height, QColor base, unsigned seed) {
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    std::uniform_real_distribution<double> phase(0, 6.283);
    double phases[4];
    for (double& p : phases) p = phase(random);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double wave = y + 6 * std::sin(x / 90.0 + phases[0]) + 3 * std::sin(x / 37.0 + phases[1]);
            const double grain = 0.55 * std::sin(wave / 3.1 + phases[2]) + 0.45 * std::sin(wave / 11.7 + phases[3]);
            const double shade = 1.0 + 0.045 * grain + 0.012 * noise(random);
            image.setPixelColor(
                x, y,
                QColor(std::clamp(int(base.red() * shade), 0, 255), std::clamp(int(base.green() * shade), 0, 255),
                       std::clamp(int(base.blue() * shade), 0, 255)));
        }
    return image;
}

// The river's words, placed where the view's grid puts the river: the board picture is stretched
// over ten squares across and eleven and a half down, the grid inset by one square across and a
// square and a quarter down, so the river's middle is the picture's middle.
void DrawRiverText(QImage& board) {
    QPainter painter(&board);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double square = board.width() / 10.0;
    painter.setFont(GlyphFont(static_cast<int>(square * 0.62)));
    painter.setPen(QColor(96, 60, 24));
    const double middle = board.height() / 2.0;
    const QRectF left(square * 1.5, middle - square / 2, square * 3, square);
    const QRectF right(square * 5.5, middle - square / 2, square * 3, square);
    painter.drawText(left, Qt::AlignCenter, QString::fromUtf8("楚  河"));
    painter.drawText(right, Qt::AlignCenter, QString::fromUtf8("漢  界"));
}

// The file numbers, drawn by the view at half the piece height: "１".."９" then "一".."九" in
// cells of 64 pixels.
QImage FileDigits() {
    const char* const labels[] = {"１", "２", "３", "４", "５", "６", "７", "８", "９",
                                  "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    QImage image(64 * 18, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(GlyphFont(56));
    painter.setPen(Qt::black);
    for (int i = 0; i < 18; ++i)
        painter.drawText(QRectF(64 * i, 0, 64, 64), Qt::AlignCenter, QString::fromUtf8(labels[i]));
    return image;
}

// A side's badge: a solid disc in the side's colour with a gold ring and its general in white,
// so that it does not pass for a piece. Drawn large; the view scales it to 24 pixels under the
// clocks and to the piece size beside them.
QImage SideIcon(bool red) {
    constexpr int kSize = 64;
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPointF centre(kSize / 2.0, kSize / 2.0);
    QRadialGradient face(centre - QPointF(8, 10), kSize * 0.65);
    face.setColorAt(0, red ? QColor(232, 72, 60) : QColor(96, 96, 104));
    face.setColorAt(1, red ? QColor(150, 16, 16) : QColor(16, 16, 20));
    painter.setPen(QPen(QColor(212, 170, 64), 4));
    painter.setBrush(face);
    painter.drawEllipse(centre, kSize / 2.0 - 3, kSize / 2.0 - 3);
    painter.setFont(GlyphFont(38));
    painter.setPen(QColor(255, 248, 232));
    painter.drawText(QRectF(0, -1, kSize, kSize), Qt::AlignCenter, QString::fromUtf8(red ? "帅" : "将"));
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_pieces RES_FOLDER\n");
        return 2;
    }
    const QString res = QString::fromLocal8Bit(argv[1]);
    bool ok = WriteSet(res + "/Piece/small", 24, true);
    ok &= WriteSet(res + "/Piece/middle", 42, false);
    ok &= WriteSet(res + "/Piece/large", 64, false);
    ok &= WriteSet(res + "/pieces", 42, false);
    ok &= Save(FixedLayoutStrip(), res + "/fixed_layout_pieces.png");
    ok &= WriteMiniBoardSet(res, KeyedPiece, KeyedMark);
    ok &= Save(SideIcon(false), res + "/side_black.png");
    ok &= Save(SideIcon(true), res + "/side_red.png");
    QImage board = Wood(660, 759, kWood, 7);
    DrawRiverText(board);
    ok &= Save(FileDigits(), res + "/file_digits.png");
    const QImage background = Wood(400, 400, QColor(150, 110, 70), 11);
    ok &= Save(board, res + "/board.png") && Save(background, res + "/background.png");
    QDir().mkpath(res + "/BoardImage");
    QDir().mkpath(res + "/Background");
    ok &= board.save(res + "/BoardImage/001.jpg", "JPG", 92) && background.save(res + "/Background/001.jpg", "JPG", 92);
    return ok ? 0 : 1;
}
