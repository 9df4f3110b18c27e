// Draws the league's pictures: the strip of the league pane's tree icons (league_tree.png, seven
// 16 x 16 pictures: branch, cycle, setting, open pairing, played pairing, standings title,
// standings row) and the side picture of the window shown after each league game
// (league_result.png). Run it with the res/ folder as its argument; it needs the WenQuanYi Zen
// Hei font, the files it writes do not.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "picture_common.h"

namespace {

const QColor kRed(190, 20, 20);
const QColor kBlack(40, 40, 40);
const QColor kGold(225, 170, 30);
const QColor kWood(240, 205, 140);
const QColor kGreen(60, 150, 40);
const QColor kBlue(52, 101, 164);

QImage Blank(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// A xiangqi piece: a wooden disc with a coloured ring and its character.
void DrawPiece(QPainter& p, const QRectF& box, const QColor& side, const QString& glyph) {
    p.setPen(QPen(side.darker(140), box.width() / 16));
    p.setBrush(kWood);
    p.drawEllipse(box);
    const qreal inset = box.width() / 9;
    p.setPen(QPen(side, box.width() / 22));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(box.adjusted(inset, inset, -inset, -inset));
    if (glyph.isEmpty()) return;
    p.setPen(side);
    p.setFont(BoldGlyphFont(static_cast<int>(box.height() * 0.56)));
    p.drawText(box, Qt::AlignCenter, glyph);
}

void DrawTrophy(QPainter& p, qreal x, qreal y, qreal scale) {
    p.save();
    p.translate(x, y);
    p.scale(scale, scale);
    p.setPen(QPen(kGold.darker(150), 0.8));
    p.setBrush(kGold);
    QPainterPath cup;
    cup.moveTo(3, 2);
    cup.lineTo(13, 2);
    cup.cubicTo(13, 8, 11, 10, 8, 10);
    cup.cubicTo(5, 10, 3, 8, 3, 2);
    p.drawPath(cup);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(0.5, 2.5, 4, 4.5), 90 * 16, 180 * 16);
    p.drawArc(QRectF(11.5, 2.5, 4, 4.5), 270 * 16, 180 * 16);
    p.setBrush(kGold);
    p.drawRect(QRectF(7, 10, 2, 3));
    p.drawRect(QRectF(4.5, 13, 7, 2));
    p.restore();
}

QImage BranchIcon() {
    QImage image = Blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawTrophy(p, 0, 0, 1.0);
    return image;
}

QImage CycleIcon() {
    QImage image = Blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kBlue, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 40 * 16, 290 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF({{9.0, 0.5}, {14.5, 3.0}, {10.0, 7.0}}));
    return image;
}

QImage SettingIcon() {
    QImage image = Blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kBlue.darker(130), 1));
    p.setBrush(QColor(250, 250, 250));
    p.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 1.5, 1.5);
    p.setPen(QPen(kBlue, 1.2));
    for (qreal y : {5.0, 8.0, 11.0}) p.drawLine(QPointF(5, y), QPointF(11, y));
    return image;
}

// A pairing: a red and a black piece side by side; a played one carries a green tick.
QImage PairingIcon(bool played) {
    QImage image = Blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawPiece(p, QRectF(0.5, 3.5, 9, 9), kRed, {});
    DrawPiece(p, QRectF(6.5, 3.5, 9, 9), kBlack, {});
    if (played) {
        p.setPen(QPen(Qt::white, 3.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({{5.0, 10.0}, {8.0, 13.5}, {14.5, 5.5}}));
        p.setPen(QPen(kGreen, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({{5.0, 10.0}, {8.0, 13.5}, {14.5, 5.5}}));
    }
    return image;
}

QImage StandingsTitleIcon() {
    QImage image = Blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor bars[] = {QColor(190, 190, 190), kGold, QColor(205, 127, 50)};
    const qreal heights[] = {9, 13, 6};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(bars[i]);
        p.drawRect(QRectF(1 + i * 5, 15 - heights[i], 4, heights[i]));
    }
    return image;
}

QImage StandingsRowIcon() {
    QImage image = Blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawPolygon(QPolygonF({{4, 0.5}, {8, 7}, {12, 0.5}}));
    p.setPen(QPen(kGold.darker(150), 0.8));
    p.setBrush(kGold);
    p.drawEllipse(QRectF(3.5, 6.5, 9, 9));
    return image;
}

QImage TreeStrip() {
    const QImage icons[] = {BranchIcon(),      CycleIcon(),          SettingIcon(),     PairingIcon(false),
                            PairingIcon(true), StandingsTitleIcon(), StandingsRowIcon()};
    QImage strip = Blank(16 * 7, 16);
    QPainter p(&strip);
    for (int i = 0; i < 7; ++i) p.drawImage(i * 16, 0, icons[i]);
    return strip;
}

// The result window's side picture: the two generals facing each other below a trophy.
QImage ResultSidePicture() {
    QImage image = Blank(88, 128);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient sky(0, 0, 0, 128);
    sky.setColorAt(0, QColor(120, 20, 20));
    sky.setColorAt(1, QColor(60, 10, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(0, 0, 88, 128), 6, 6);
    DrawTrophy(p, 20, 8, 3.0);
    DrawPiece(p, QRectF(4, 62, 40, 40), kRed, QString::fromUtf8("帥"));
    DrawPiece(p, QRectF(44, 62, 40, 40), kBlack, QString::fromUtf8("將"));
    p.setPen(kGold);
    p.setFont(BoldGlyphFont(15));
    p.drawText(QRectF(0, 104, 88, 22), Qt::AlignCenter, QString::fromUtf8("联赛"));
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const char* const tool = "make_league_pictures";
    const std::optional<QDir> res = OutputFolderArgument(argc, argv, tool);
    if (!res) return 2;
    if (!res->exists()) return 1;
    bool ok = SavePicture(TreeStrip(), res->filePath("league_tree.png"), tool);
    ok &= SavePicture(ResultSidePicture(), res->filePath("league_result.png"), tool);
    return ok ? 0 : 1;
}
