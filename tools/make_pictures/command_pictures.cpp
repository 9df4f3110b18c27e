#include "command_pictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <map>

namespace {

// One palette for every picture. The pictures stand on the light looks and on the black one: a
// shape's body is never darker than mid-tone, only outlines and small signs are dark.
const QColor kInk(60, 60, 60);
const QColor kRed(192, 45, 35);
const QColor kDark(40, 40, 40);
const QColor kFace(248, 232, 196);
const QColor kWood(232, 194, 122);
const QColor kGrain(138, 90, 28);
const QColor kGreen(39, 160, 80);
const QColor kBlue(45, 120, 205);
const QColor kOrange(225, 120, 30);
const QColor kGold(235, 185, 20);
const QColor kGrey(130, 138, 140);
const QColor kChip(120, 100, 190);
const QColor kPaper(252, 252, 248);
const QColor kSky(120, 180, 235);

QPen Line(const QColor& colour, qreal width = 1.0) {
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

QFont GlyphFont(qreal units) {
    QFont font("WenQuanYi Zen Hei");
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(units))));
    font.setBold(true);
    return font;
}

// ---- Motifs ----

// A piece: a cream disc in a ring of its side's colour, its character in the middle.
void Piece(QPainter& p, QPointF centre, qreal radius, bool red, const char* glyph = nullptr) {
    const QColor side = red ? kRed : kDark;
    p.setPen(Line(side, radius > 4 ? 1.2 : 1.0));
    p.setBrush(kFace);
    p.drawEllipse(centre, radius, radius);
    if (glyph && radius >= 4.5) {
        p.setPen(side);
        p.setFont(GlyphFont(radius * 1.35));
        p.drawText(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), Qt::AlignCenter,
                   QString::fromUtf8(glyph));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(side);
        p.drawEllipse(centre, radius * 0.38, radius * 0.38);
    }
}

void RedPiece(QPainter& p, QPointF centre = {7, 7}, qreal radius = 6) { Piece(p, centre, radius, true, "帅"); }
void BlackPiece(QPainter& p, QPointF centre = {7, 7}, qreal radius = 6) { Piece(p, centre, radius, false, "将"); }

// The board: a wooden square with its grid and river.
void Board(QPainter& p, QRectF r = QRectF(1.5, 1.5, 13, 13)) {
    p.setPen(Line(kGrain, 1.0));
    p.setBrush(kWood);
    p.drawRoundedRect(r, 1.5, 1.5);
    p.setPen(Line(kGrain, 0.7));
    const qreal step = r.width() / 4;
    for (int i = 1; i < 4; ++i) {
        p.drawLine(QPointF(r.left() + i * step, r.top() + 1.5), QPointF(r.left() + i * step, r.bottom() - 1.5));
        p.drawLine(QPointF(r.left() + 1.5, r.top() + i * step), QPointF(r.right() - 1.5, r.top() + i * step));
    }
}

// The board with a piece of each side on it.
void SetUpBoard(QPainter& p) {
    Board(p);
    Piece(p, {5, 5}, 2.6, false);
    Piece(p, {11, 11}, 2.6, true);
}

// An engine: a chip with its pins.
void Chip(QPainter& p, QRectF r = QRectF(2.5, 2.5, 11, 11)) {
    p.setPen(Line(kInk, 0.8));
    for (int i = 0; i < 3; ++i) {
        const qreal x = r.left() + r.width() * (i + 1) / 4;
        const qreal y = r.top() + r.height() * (i + 1) / 4;
        p.drawLine(QPointF(x, r.top() - 1.5), QPointF(x, r.bottom() + 1.5));
        p.drawLine(QPointF(r.left() - 1.5, y), QPointF(r.right() + 1.5, y));
    }
    p.setPen(Line(kInk, 1.0));
    p.setBrush(kChip);
    p.drawRoundedRect(r, 1.5, 1.5);
    p.setPen(Line(QColor(220, 210, 250), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(2.2, 2.2, -2.2, -2.2), 0.8, 0.8);
}

// A page with its corner folded.
void Page(QPainter& p, QRectF r = QRectF(2.5, 1.5, 10, 13)) {
    const qreal fold = r.width() * 0.35;
    p.setPen(Line(kInk, 1.0));
    p.setBrush(kPaper);
    p.drawPolygon(QPolygonF(
        {r.topLeft(), {r.right() - fold, r.top()}, {r.right(), r.top() + fold}, r.bottomRight(), r.bottomLeft()}));
    p.setBrush(QColor(215, 215, 208));
    p.drawPolygon(
        QPolygonF({{r.right() - fold, r.top()}, {r.right() - fold, r.top() + fold}, {r.right(), r.top() + fold}}));
}

void PageLines(QPainter& p, QRectF r = QRectF(4.5, 6, 6, 7)) {
    p.setPen(Line(kGrey, 0.8));
    for (qreal y = r.top(); y <= r.bottom(); y += 2) p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
}

// A record: a page with a piece on it.
void Record(QPainter& p) {
    Page(p);
    Piece(p, {7, 9}, 3.2, true);
}

void Folder(QPainter& p) {
    p.setPen(Line(QColor(150, 110, 20), 1.0));
    p.setBrush(QColor(240, 200, 90));
    p.drawPolygon(QPolygonF({{1.5, 3.5}, {6, 3.5}, {7.5, 5}, {14.5, 5}, {14.5, 13.5}, {1.5, 13.5}}));
    p.setBrush(QColor(250, 220, 120));
    p.drawPolygon(QPolygonF({{1.5, 13.5}, {3.5, 7}, {15.5, 7}, {14.5, 13.5}}));
}

void Disk(QPainter& p) {
    p.setPen(Line(QColor(20, 60, 120), 1.0));
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF({{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}}));
    p.setBrush(kPaper);
    p.drawRect(QRectF(4, 1.5, 7.5, 5));
    p.setBrush(QColor(220, 230, 245));
    p.drawRect(QRectF(3.5, 9, 9, 5.5));
}

// A book: a green cover with a piece on it.
void Book(QPainter& p, QColor cover = QColor(46, 125, 70)) {
    p.setPen(Line(cover.darker(150), 1.0));
    p.setBrush(kPaper);
    p.drawRect(QRectF(3.5, 2.5, 10.5, 12));
    p.setBrush(cover);
    p.drawRoundedRect(QRectF(2, 1.5, 10.5, 12), 1, 1);
    Piece(p, {7.25, 7.5}, 3.3, true);
}

void Cloud(QPainter& p, QColor fill = kSky) {
    QPainterPath cloud;
    cloud.addEllipse(QRectF(1.5, 6.5, 6, 6));
    cloud.addEllipse(QRectF(4.5, 3, 7.5, 7.5));
    cloud.addEllipse(QRectF(9, 6, 5.5, 6.5));
    cloud.addRoundedRect(QRectF(4, 8.5, 8, 4), 1, 1);
    p.setPen(Line(fill.darker(160), 1.0));
    p.setBrush(fill);
    p.drawPath(cloud.simplified());
}

void Trophy(QPainter& p) {
    p.setPen(Line(QColor(150, 110, 0), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(1, 3, 5, 5), 90 * 16, 180 * 16);
    p.drawArc(QRectF(10, 3, 5, 5), -90 * 16, 180 * 16);
    p.setBrush(kGold);
    QPainterPath cup;
    cup.moveTo(3.5, 2);
    cup.lineTo(12.5, 2);
    cup.cubicTo(12.5, 8, 10, 10, 8, 10);
    cup.cubicTo(6, 10, 3.5, 8, 3.5, 2);
    p.drawPath(cup);
    p.drawRect(QRectF(7, 10, 2, 2));
    p.drawRoundedRect(QRectF(4.5, 12, 7, 2.5), 0.8, 0.8);
}

// A screen on its foot; link pictures put a board on it.
void Screen(QPainter& p, QRectF r = QRectF(1.5, 2, 13, 9.5), bool withBoard = true) {
    p.setPen(Line(kInk, 1.0));
    p.setBrush(QColor(125, 135, 150));
    p.drawRoundedRect(r, 1, 1);
    if (withBoard) Board(p, r.adjusted(1.5, 1.2, -1.5, -1.2));
    p.setBrush(kGrey);
    p.drawRect(QRectF(r.center().x() - 1, r.bottom(), 2, 2));
    p.drawRoundedRect(QRectF(r.center().x() - 3.5, r.bottom() + 2, 7, 1.5), 0.5, 0.5);
}

void Globe(QPainter& p) {
    p.setPen(Line(QColor(20, 80, 150), 1.0));
    p.setBrush(kSky);
    p.drawEllipse(QPointF(7.5, 7.5), 6, 6);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(7.5, 7.5), 2.6, 6);
    p.drawLine(QPointF(1.5, 7.5), QPointF(13.5, 7.5));
    p.drawLine(QPointF(2.5, 4.5), QPointF(12.5, 4.5));
    p.drawLine(QPointF(2.5, 10.5), QPointF(12.5, 10.5));
}

// A window with its panes: the frame's layouts and panes.
void Panel(QPainter& p, bool sidePane = true) {
    p.setPen(Line(kInk, 1.0));
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.setBrush(kBlue);
    p.drawRect(QRectF(1.5, 2.5, 13, 2.5));
    if (sidePane) {
        p.setBrush(QColor(220, 230, 245));
        p.drawRect(QRectF(9.5, 5, 5, 8.5));
    }
}

void Speaker(QPainter& p) {
    p.setPen(Line(kInk, 1.0));
    p.setBrush(kGrey);
    p.drawPolygon(QPolygonF({{1.5, 5.5}, {4.5, 5.5}, {8.5, 2}, {8.5, 14}, {4.5, 10.5}, {1.5, 10.5}}));
    p.setBrush(Qt::NoBrush);
    p.setPen(Line(kBlue, 1.2));
    p.drawArc(QRectF(6.5, 4.5, 6, 7), -60 * 16, 120 * 16);
    p.drawArc(QRectF(6, 2, 9, 12), -60 * 16, 120 * 16);
}

// The score curve on its axes.
void Curve(QPainter& p) {
    p.setPen(Line(kInk, 1.0));
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setPen(Line(kGrey, 0.6));
    p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    p.setPen(Line(kRed, 1.3));
    p.drawPolyline(QPolygonF({{2.5, 9}, {5, 6}, {7.5, 10}, {10, 5}, {13.5, 3.5}}));
}

void Gear(QPainter& p, QPointF c = {8, 8}, qreal r = 6, QColor fill = kGrey) {
    QPainterPath gear;
    for (int tooth = 0; tooth < 8; ++tooth) {
        const qreal a = tooth * M_PI / 4;
        QPainterPath t;
        t.addRect(QRectF(-r * 0.22, -r, r * 0.44, r * 0.5));
        gear.addPath(QTransform().translate(c.x(), c.y()).rotateRadians(a).map(t));
    }
    gear.addEllipse(c, r * 0.75, r * 0.75);
    gear = gear.simplified();
    QPainterPath hole;
    hole.addEllipse(c, r * 0.3, r * 0.3);
    p.setPen(Line(fill.darker(170), 0.9));
    p.setBrush(fill);
    p.drawPath(gear.subtracted(hole));
}

// A person's head and shoulders.
void Person(QPainter& p, QPointF at = {8, 8}, qreal scale = 1.0, QColor fill = kBlue) {
    p.setPen(Line(fill.darker(150), 0.9));
    p.setBrush(fill);
    p.drawEllipse(QPointF(at.x(), at.y() - 3 * scale), 2.6 * scale, 2.6 * scale);
    p.drawChord(QRectF(at.x() - 5 * scale, at.y() + 0.3 * scale, 10 * scale, 9 * scale), 0, 180 * 16);
}

// Colour sample of a look: its window, title and lines of its text.
void Swatch(QPainter& p, QColor window, QColor title, QColor text) {
    p.setPen(Line(kGrey, 1.0));
    p.setBrush(window);
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.setBrush(title);
    p.drawRect(QRectF(1.5, 2.5, 13, 3));
    p.setPen(Line(text, 1.2));
    p.drawLine(QPointF(4, 8), QPointF(12, 8));
    p.drawLine(QPointF(4, 11), QPointF(9.5, 11));
}

// Arrows of the move list: first, previous, next, last.
void StepArrow(QPainter& p, bool forward, bool toEnd) {
    p.setPen(Line(QColor(20, 110, 50), 1.0));
    p.setBrush(kGreen);
    QPolygonF head = forward ? QPolygonF({{4, 2.5}, {12, 8}, {4, 13.5}}) : QPolygonF({{12, 2.5}, {4, 8}, {12, 13.5}});
    if (toEnd) {
        head.translate(forward ? -1.5 : 1.5, 0);
        p.drawRect(forward ? QRectF(11.5, 2.5, 2, 11) : QRectF(2.5, 2.5, 2, 11));
    }
    p.drawPolygon(head);
}

// A curved arrow round the middle: turning, swapping, repeating.
void TurnArrow(QPainter& p, QColor colour, qreal startDegrees = 30, qreal spanDegrees = 280) {
    const QRectF ring(3, 3, 10, 10);
    p.setPen(Line(colour, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawArc(ring, static_cast<int>(startDegrees * 16), static_cast<int>(spanDegrees * 16));
    const qreal end = (startDegrees + spanDegrees) * M_PI / 180;
    const QPointF tip(8 + 5 * std::cos(end), 8 - 5 * std::sin(end));
    const QPointF along(-std::sin(end), -std::cos(end));  // the arc's direction at its end
    const QPointF across(std::cos(end), -std::sin(end));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({tip + along * 2.8, tip + across * 2.2, tip - across * 2.2}));
}

// ---- Signs at the lower right ----

enum class Sign {
    None,
    Plus,
    Minus,
    Cross,
    Check,
    Play,
    Pause,
    Stop,
    Pencil,
    Down,
    Up,
    Swap,
    Turn,
    Bolt,
    Lens,
    Clock,
    Gear,
    Chain,
    Broken,
    Eye,
    Person,
    Shield,
    Equal,
    Star,
    Sync,
    Question,
    Chip,
    Book,
    Cloud,
    Red,
    Black,
    Note,
    Speech
};

void SignBase(QPainter& p, QColor fill) {
    p.setPen(Line(Qt::white, 1.0));
    p.setBrush(fill);
    p.drawEllipse(QPointF(12, 12), 3.8, 3.8);
}

void DrawSign(QPainter& p, Sign sign) {
    const QPointF c(12, 12);
    switch (sign) {
        case Sign::None:
            return;
        case Sign::Plus:
        case Sign::Minus:
            SignBase(p, sign == Sign::Plus ? kGreen : kRed);
            p.setPen(Line(Qt::white, 1.3));
            p.drawLine(c + QPointF(-2, 0), c + QPointF(2, 0));
            if (sign == Sign::Plus) p.drawLine(c + QPointF(0, -2), c + QPointF(0, 2));
            return;
        case Sign::Cross:
            SignBase(p, kRed);
            p.setPen(Line(Qt::white, 1.3));
            p.drawLine(c + QPointF(-1.6, -1.6), c + QPointF(1.6, 1.6));
            p.drawLine(c + QPointF(-1.6, 1.6), c + QPointF(1.6, -1.6));
            return;
        case Sign::Check:
            SignBase(p, kGreen);
            p.setPen(Line(Qt::white, 1.3));
            p.drawPolyline(QPolygonF({c + QPointF(-2, 0), c + QPointF(-0.5, 1.6), c + QPointF(2, -1.5)}));
            return;
        case Sign::Play:
            SignBase(p, kGreen);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawPolygon(QPolygonF({c + QPointF(-1.2, -2), c + QPointF(2.1, 0), c + QPointF(-1.2, 2)}));
            return;
        case Sign::Pause:
            SignBase(p, kBlue);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(c.x() - 1.8, c.y() - 1.8, 1.3, 3.6));
            p.drawRect(QRectF(c.x() + 0.5, c.y() - 1.8, 1.3, 3.6));
            return;
        case Sign::Stop:
            SignBase(p, kRed);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(c.x() - 1.6, c.y() - 1.6, 3.2, 3.2));
            return;
        case Sign::Pencil:
            p.setPen(Line(Qt::white, 3.2));
            p.drawLine(QPointF(8.5, 15), QPointF(15, 8.5));
            p.setPen(Line(QColor(150, 80, 10), 0.8));
            p.setBrush(kOrange);
            p.drawPolygon(QPolygonF({{9, 13.5}, {14, 8.5}, {15.5, 10}, {10.5, 15}, {8.5, 15.5}}));
            return;
        case Sign::Down:
        case Sign::Up: {
            SignBase(p, kBlue);
            p.setPen(Line(Qt::white, 1.3));
            const qreal s = sign == Sign::Down ? 1 : -1;
            p.drawLine(c + QPointF(0, -2 * s), c + QPointF(0, 2 * s));
            p.drawPolyline(QPolygonF({c + QPointF(-1.8, 0.4 * s), c + QPointF(0, 2.2 * s), c + QPointF(1.8, 0.4 * s)}));
            return;
        }
        case Sign::Swap:
            SignBase(p, kOrange);
            p.setPen(Line(Qt::white, 1.1));
            p.drawLine(c + QPointF(-2, -1), c + QPointF(2, -1));
            p.drawLine(c + QPointF(1, -2), c + QPointF(2, -1));
            p.drawLine(c + QPointF(-2, 1), c + QPointF(2, 1));
            p.drawLine(c + QPointF(-1, 2), c + QPointF(-2, 1));
            return;
        case Sign::Turn:
            SignBase(p, kOrange);
            p.setPen(Line(Qt::white, 1.1));
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(c.x() - 2, c.y() - 2, 4, 4), 90 * 16, 270 * 16);
            p.drawLine(c + QPointF(0, -2), c + QPointF(1.3, -2.9));
            p.drawLine(c + QPointF(0, -2), c + QPointF(1.3, -0.9));
            return;
        case Sign::Bolt:
            p.setPen(Line(QColor(160, 110, 0), 0.8));
            p.setBrush(kGold);
            p.drawPolygon(
                QPolygonF({{13, 7.5}, {9, 12.5}, {11.8, 12.5}, {10.5, 16}, {15, 10.5}, {12.2, 10.5}, {14, 7.5}}));
            return;
        case Sign::Lens:
            p.setPen(Line(Qt::white, 3));
            p.drawLine(QPointF(13, 13), QPointF(15.5, 15.5));
            p.setPen(Line(kInk, 1.6));
            p.drawLine(QPointF(13, 13), QPointF(15.5, 15.5));
            p.setPen(Line(kInk, 1.0));
            p.setBrush(QColor(200, 230, 255, 220));
            p.drawEllipse(QPointF(10.8, 10.8), 3.2, 3.2);
            return;
        case Sign::Clock:
            SignBase(p, kPaper);
            p.setPen(Line(kInk, 0.8));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(c, 3.2, 3.2);
            p.drawLine(c, c + QPointF(0, -2.2));
            p.drawLine(c, c + QPointF(1.6, 0));
            return;
        case Sign::Gear:
            Gear(p, c, 3.8, kGrey);
            return;
        case Sign::Chain:
        case Sign::Broken: {
            const QColor link = sign == Sign::Chain ? kGreen : kRed;
            p.setPen(Line(Qt::white, 3.2));
            p.drawLine(QPointF(9, 15), QPointF(15, 9));
            p.setPen(Line(link, 1.3));
            p.setBrush(Qt::NoBrush);
            if (sign == Sign::Chain) {
                p.drawRoundedRect(QRectF(8.5, 11.5, 4.5, 3), 1.5, 1.5);
                p.drawRoundedRect(QRectF(11.5, 9, 4.5, 3), 1.5, 1.5);
            } else {
                p.drawRoundedRect(QRectF(8, 12.5, 3.8, 3), 1.5, 1.5);
                p.drawRoundedRect(QRectF(12.2, 8.5, 3.8, 3), 1.5, 1.5);
            }
            return;
        }
        case Sign::Eye:
            SignBase(p, kPaper);
            p.setPen(Line(kInk, 0.8));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(c.x() - 2.8, c.y() - 1.6, 5.6, 3.2));
            p.setBrush(kInk);
            p.drawEllipse(c, 1, 1);
            return;
        case Sign::Person:
            SignBase(p, kPaper);
            Person(p, c + QPointF(0, 0.3), 0.55);
            return;
        case Sign::Shield:
            p.setPen(Line(QColor(20, 60, 120), 0.9));
            p.setBrush(kBlue);
            p.drawPolygon(QPolygonF({{8.5, 9}, {12, 7.8}, {15.5, 9}, {15, 13}, {12, 15.8}, {9, 13}}));
            return;
        case Sign::Equal:
            SignBase(p, kBlue);
            p.setPen(Line(Qt::white, 1.1));
            p.drawLine(c + QPointF(-1.8, -1), c + QPointF(1.8, -1));
            p.drawLine(c + QPointF(-1.8, 1), c + QPointF(1.8, 1));
            return;
        case Sign::Star: {
            QPolygonF star;
            for (int i = 0; i < 10; ++i) {
                const qreal a = -M_PI / 2 + i * M_PI / 5;
                const qreal r = i % 2 ? 1.7 : 4;
                star << c + QPointF(r * std::cos(a), r * std::sin(a));
            }
            p.setPen(Line(QColor(160, 110, 0), 0.8));
            p.setBrush(kGold);
            p.drawPolygon(star);
            return;
        }
        case Sign::Sync:
            SignBase(p, kGreen);
            p.setPen(Line(Qt::white, 1.0));
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(c.x() - 2.2, c.y() - 2.2, 4.4, 4.4), 20 * 16, 140 * 16);
            p.drawArc(QRectF(c.x() - 2.2, c.y() - 2.2, 4.4, 4.4), 200 * 16, 140 * 16);
            return;
        case Sign::Question:
            SignBase(p, kBlue);
            p.setPen(Qt::white);
            p.setFont(GlyphFont(6.5));
            p.drawText(QRectF(c.x() - 4, c.y() - 4, 8, 8), Qt::AlignCenter, QStringLiteral("?"));
            return;
        case Sign::Chip:
            Chip(p, QRectF(9.5, 9.5, 5, 5));
            return;
        case Sign::Book:
            p.setPen(Line(Qt::white, 1.0));
            p.setBrush(QColor(46, 125, 70));
            p.drawRoundedRect(QRectF(8.5, 8, 6.5, 7.5), 0.8, 0.8);
            return;
        case Sign::Cloud:
            p.save();
            p.translate(7.5, 7.5);
            p.scale(0.55, 0.55);
            Cloud(p);
            p.restore();
            return;
        case Sign::Red:
            Piece(p, c, 3.6, true);
            return;
        case Sign::Black:
            Piece(p, c, 3.6, false);
            return;
        case Sign::Note:
            SignBase(p, kPaper);
            p.setPen(Line(kInk, 0.8));
            p.drawLine(c + QPointF(-1.8, -1.2), c + QPointF(1.8, -1.2));
            p.drawLine(c + QPointF(-1.8, 0.3), c + QPointF(1.8, 0.3));
            p.drawLine(c + QPointF(-1.8, 1.8), c + QPointF(0.8, 1.8));
            return;
        case Sign::Speech:
            p.setPen(Line(kInk, 0.8));
            p.setBrush(kPaper);
            p.drawRoundedRect(QRectF(8.5, 8.5, 7, 5), 1.5, 1.5);
            p.drawPolygon(QPolygonF({{10, 13.5}, {10, 15.5}, {12, 13.5}}));
            return;
    }
}

// ---- The commands ----

using Drawing = std::function<void(QPainter&)>;

Drawing With(void (*motif)(QPainter&), Sign sign) {
    return [motif, sign](QPainter& p) {
        motif(p);
        DrawSign(p, sign);
    };
}
Drawing With(Drawing motif, Sign sign) {
    return [motif, sign](QPainter& p) {
        motif(p);
        DrawSign(p, sign);
    };
}

void RedPieceMotif(QPainter& p) { RedPiece(p); }
void BoardMotif(QPainter& p) { Board(p); }
void ChipMotif(QPainter& p) { Chip(p); }
void BookMotif(QPainter& p) { Book(p); }
void CloudMotif(QPainter& p) { Cloud(p); }
void ScreenMotif(QPainter& p) { Screen(p); }
void PanelMotif(QPainter& p) { Panel(p); }
void TextPage(QPainter& p) {
    Page(p);
    PageLines(p);
}
void EnginePiece(QPainter& p, bool red) {
    Piece(p, {7, 7}, 6, red, red ? "帅" : "将");
    DrawSign(p, Sign::Chip);
}
void TwoScreens(QPainter& p) {
    Screen(p, QRectF(0.5, 1.5, 9, 7), false);
    Screen(p, QRectF(6.5, 5.5, 9, 7), true);
}
void Copy(QPainter& p, const Drawing& what) {
    Page(p, QRectF(1.5, 1.5, 8, 10));
    p.save();
    p.translate(5, 4);
    p.scale(0.7, 0.7);
    what(p);
    p.restore();
}

// Piece sizes and looks: a piece of each size, a sample of each look.
Drawing SizedPiece(qreal radius) {
    return [radius](QPainter& p) { Piece(p, {8, 8}, radius, true, radius >= 5 ? "帅" : nullptr); };
}
Drawing Look(QColor window, QColor title, QColor text) {
    return [window, title, text](QPainter& p) { Swatch(p, window, title, text); };
}

const std::map<unsigned, Drawing>& Drawings() {
    static const std::map<unsigned, Drawing> drawings = [] {
        std::map<unsigned, Drawing> d;
        // File.
        d[57600] = With(Record, Sign::Plus);
        d[57601] = [](QPainter& p) {
            Folder(p);
            Piece(p, {9.5, 9.5}, 3.2, true);
        };
        d[57603] = Disk;
        d[57604] = With(Disk, Sign::Pencil);
        d[32965] = With(Record, Sign::Note);
        d[33095] = With(BookMotif, Sign::Plus);
        d[32943] = With(BookMotif, Sign::Gear);
        d[33074] = [](QPainter& p) {
            p.save();
            p.translate(-1.5, -1);
            Book(p, kBlue);
            p.restore();
            Book(p);
        };
        d[32987] = [](QPainter& p) {
            Record(p);
            DrawSign(p, Sign::Down);
        };
        d[32956] = [](QPainter& p) {
            p.save();
            p.translate(-1.5, -1);
            Page(p);
            p.restore();
            Record(p);
            DrawSign(p, Sign::Sync);
        };
        d[32954] = With(Record, Sign::Chain);
        d[57665] = [](QPainter& p) {
            p.setPen(Line(kInk, 1.0));
            p.setBrush(QColor(150, 105, 60));
            p.drawRect(QRectF(2.5, 1.5, 8, 13));
            p.setBrush(kGold);
            p.drawEllipse(QPointF(8.5, 8), 0.8, 0.8);
            p.setPen(Line(kRed, 1.6));
            p.drawLine(QPointF(9, 8), QPointF(14.5, 8));
            p.drawPolyline(QPolygonF({{12.5, 6}, {14.5, 8}, {12.5, 10}}));
        };
        // Edit: copies and pastes of the position, the moves and the pictures.
        d[57634] = [](QPainter& p) { Copy(p, SetUpBoard); };
        d[57637] = [](QPainter& p) {
            p.setPen(Line(QColor(120, 80, 30), 1.0));
            p.setBrush(QColor(200, 150, 80));
            p.drawRoundedRect(QRectF(2, 2.5, 11, 12.5), 1, 1);
            p.setBrush(kGrey);
            p.drawRect(QRectF(5, 1.5, 5, 2.5));
            Board(p, QRectF(4, 5, 7.5, 8));
        };
        d[32851] = [](QPainter& p) {
            Copy(p, TextPage);
            DrawSign(p, Sign::Red);
        };
        d[32852] = With(d[57637], Sign::Note);
        d[32788] = With(d[57634], Sign::Note);
        d[33139] = With(d[57634], Sign::Chip);
        d[33125] = [](QPainter& p) {
            Copy(p, BoardMotif);
            DrawSign(p, Sign::Check);
        };
        d[32789] = With(BoardMotif, Sign::Down);
        d[33127] = With(BoardMotif, Sign::Play);
        d[32810] = With(SetUpBoard, Sign::Pencil);
        d[32811] = With(SetUpBoard, Sign::Cross);
        d[32813] = [](QPainter& p) {
            Board(p);
            p.setPen(Line(Qt::white, 3));
            p.drawLine(QPointF(9, 15), QPointF(15, 9));
            p.setPen(Line(QColor(150, 80, 10), 0.8));
            p.setBrush(QColor(240, 140, 160));
            p.drawPolygon(QPolygonF({{8.5, 13}, {13, 8.5}, {15.5, 11}, {11, 15.5}}));
        };
        d[32895] = [](QPainter& p) {
            Board(p);
            for (qreal x : {4.75, 8.0, 11.25}) {
                Piece(p, {x, 3.5}, 1.7, false);
                Piece(p, {x, 12.5}, 1.7, true);
            }
        };
        d[32814] = [](QPainter& p) {
            RedPiece(p);
            DrawSign(p, Sign::Play);
        };
        d[32815] = [](QPainter& p) {
            BlackPiece(p);
            DrawSign(p, Sign::Play);
        };
        d[33111] = [](QPainter& p) {
            Piece(p, {5, 5}, 4.2, true);
            Piece(p, {11, 11}, 4.2, false);
            p.setPen(Line(kOrange, 1.3));
            p.drawLine(QPointF(10, 2.5), QPointF(13.5, 6));
            p.drawLine(QPointF(13.5, 6), QPointF(13.5, 3.5));
            p.drawLine(QPointF(6, 13.5), QPointF(2.5, 10));
            p.drawLine(QPointF(2.5, 10), QPointF(2.5, 12.5));
        };
        d[32816] = [](QPainter& p) {
            Board(p);
            p.setPen(Line(kBlue, 1.5));
            p.drawLine(QPointF(8, 3), QPointF(8, 13));
            p.drawPolyline(QPolygonF({{5.5, 5.5}, {8, 3}, {10.5, 5.5}}));
            p.drawPolyline(QPolygonF({{5.5, 10.5}, {8, 13}, {10.5, 10.5}}));
        };
        d[32817] = [](QPainter& p) {
            Board(p);
            p.setPen(Line(kBlue, 1.5));
            p.drawLine(QPointF(3, 8), QPointF(13, 8));
            p.drawPolyline(QPolygonF({{5.5, 5.5}, {3, 8}, {5.5, 10.5}}));
            p.drawPolyline(QPolygonF({{10.5, 5.5}, {13, 8}, {10.5, 10.5}}));
        };
        d[32818] = [](QPainter& p) {
            Board(p);
            TurnArrow(p, kBlue, 60, 180);
            TurnArrow(p, kBlue, 240, 180);
        };
        // Game.
        d[32772] = [](QPainter& p) { StepArrow(p, false, true); };
        d[32773] = [](QPainter& p) { StepArrow(p, false, false); };
        d[32774] = [](QPainter& p) { StepArrow(p, true, false); };
        d[32775] = [](QPainter& p) { StepArrow(p, true, true); };
        d[32822] = With(RedPieceMotif, Sign::Play);
        d[32853] = [](QPainter& p) {
            RedPiece(p, {9, 9}, 5.5);
            TurnArrow(p, kOrange, 100, 200);
        };
        d[32854] = [](QPainter& p) {
            p.setPen(Line(kInk, 1.2));
            p.drawLine(QPointF(3, 1.5), QPointF(3, 14.5));
            p.setPen(Line(kInk, 0.9));
            p.setBrush(Qt::white);
            p.drawPolygon(QPolygonF({{3.5, 2}, {13.5, 2.5}, {11, 5.5}, {13.5, 8.5}, {3.5, 8.5}}));
        };
        // Engines.
        d[32794] = With(ChipMotif, Sign::Plus);
        d[32796] = With(ChipMotif, Sign::Minus);
        d[32797] = With(ChipMotif, Sign::Gear);
        d[32891] = [](QPainter& p) {
            Chip(p, QRectF(1.5, 1.5, 8, 8));
            p.setPen(Line(kInk, 1.0));
            p.setBrush(kPaper);
            p.drawRect(QRectF(6.5, 6.5, 8, 8));
            p.setPen(Line(kGrey, 0.8));
            for (qreal y = 8.5; y <= 13; y += 2) p.drawLine(QPointF(8, y), QPointF(13, y));
        };
        d[32799] = [](QPainter& p) { EnginePiece(p, true); };
        d[32798] = [](QPainter& p) { EnginePiece(p, false); };
        d[32808] = [](QPainter& p) {
            Chip(p, QRectF(1.5, 5.5, 8, 8));
            p.setPen(Line(kInk, 0.8));
            p.setBrush(kPaper);
            p.drawEllipse(QRectF(7.5, 1, 8, 6));
            p.drawEllipse(QPointF(8, 8.5), 0.9, 0.9);
            p.setBrush(kInk);
            for (qreal x : {9.7, 11.5, 13.3}) p.drawEllipse(QPointF(x, 4), 0.45, 0.45);
        };
        d[32807] = With(SetUpBoard, Sign::Lens);
        d[32809] = With(RedPieceMotif, Sign::Bolt);
        d[33069] = [](QPainter& p) {
            RedPiece(p);
            TurnArrow(p, kOrange, 200, 240);
        };
        d[32902] = [](QPainter& p) {
            p.setPen(Line(kGrey, 1.1));
            p.drawLine(QPointF(8, 2), QPointF(8, 14));
            p.drawLine(QPointF(2, 4), QPointF(14, 4));
            p.drawLine(QPointF(4, 14), QPointF(12, 14));
            p.setBrush(kRed);
            p.drawChord(QRectF(0.5, 5, 6, 6), 180 * 16, 180 * 16);
            p.setBrush(kDark);
            p.drawChord(QRectF(9.5, 5, 6, 6), 180 * 16, 180 * 16);
        };
        d[32903] = Curve;
        d[32931] = With(RedPieceMotif, Sign::Lens);
        d[33107] = With(BookMotif, Sign::Play);
        d[33106] = With(BookMotif, Sign::Check);
        d[33123] = With(ChipMotif, Sign::Pencil);
        d[33102] = With(ChipMotif, Sign::Up);
        d[33082] = [](QPainter& p) {
            Cloud(p);
            Piece(p, {8, 8.5}, 2.8, true);
        };
        d[33114] = With(CloudMotif, Sign::Chain);
        d[33121] = [](QPainter& p) {
            Curve(p);
            DrawSign(p, Sign::Cloud);
        };
        d[32823] = [](QPainter& p) {
            TextPage(p);
            DrawSign(p, Sign::Chip);
        };
        // The screen link, the online platform and the LAN.
        d[33031] = With(ScreenMotif, Sign::Chain);
        d[33032] = With(ScreenMotif, Sign::Broken);
        d[33075] = [](QPainter& p) {
            Screen(p);
            DrawSign(p, Sign::Red);
        };
        d[33076] = [](QPainter& p) {
            Screen(p);
            DrawSign(p, Sign::Black);
        };
        d[33037] = [](QPainter& p) {
            Person(p, {5, 7.5}, 0.9);
            Chip(p, QRectF(9, 5, 5.5, 5.5));
        };
        d[33033] = With(ScreenMotif, Sign::Sync);
        d[33065] = [](QPainter& p) {
            Screen(p);
            DrawSign(p, Sign::Gear);
        };
        d[33040] = With(ScreenMotif, Sign::Shield);
        d[32958] = With(Globe, Sign::Person);
        d[32972] = [](QPainter& p) {
            Globe(p);
            p.save();
            p.translate(7, 7);
            p.scale(0.55, 0.55);
            Trophy(p);
            p.restore();
        };
        d[32977] = [](QPainter& p) {
            Globe(p);
            DrawSign(p, Sign::Down);
        };
        d[32982] = TwoScreens;
        // Leagues.
        d[32890] = Trophy;
        d[32894] = With(Trophy, Sign::Play);
        d[32900] = With(Trophy, Sign::Pause);
        d[33038] = [](QPainter& p) {
            Piece(p, {5, 6}, 4.2, true);
            Piece(p, {11, 6}, 4.2, false);
            DrawSign(p, Sign::Equal);
        };
        // The frame: toolbars, panes, layouts, looks, pieces, board options.
        d[59392] = [](QPainter& p) {
            Panel(p, false);
            p.setBrush(kGreen);
            p.setPen(Qt::NoPen);
            for (qreal x : {3.0, 6.5, 10.0}) p.drawRect(QRectF(x, 6.5, 2.5, 2.5));
        };
        d[32830] = With(d[59392], Sign::Pencil);
        d[32831] = With(d[59392], Sign::Chip);
        d[33042] = [](QPainter& p) {
            Panel(p, false);
            p.save();
            p.translate(3, 5.5);
            p.scale(0.55, 0.55);
            TwoScreens(p);
            p.restore();
        };
        d[59393] = [](QPainter& p) {
            Panel(p, false);
            p.setPen(Line(kInk, 1.0));
            p.setBrush(kGrey);
            p.drawRect(QRectF(1.5, 11, 13, 2.5));
        };
        d[32832] = With(d[59392], Sign::Gear);
        d[33050] = PanelMotif;
        d[33051] = With(PanelMotif, Sign::Chain);
        d[33052] = [](QPainter& p) {
            Panel(p);
            p.save();
            p.translate(7, 7);
            p.scale(0.55, 0.55);
            Globe(p);
            p.restore();
        };
        d[33053] = [](QPainter& p) {
            Panel(p);
            p.save();
            p.translate(7, 7);
            p.scale(0.55, 0.55);
            Trophy(p);
            p.restore();
        };
        d[33068] = [](QPainter& p) {
            Panel(p);
            p.save();
            p.translate(7, 7);
            p.scale(0.55, 0.55);
            TwoScreens(p);
            p.restore();
        };
        d[32841] = Look(QColor(214, 227, 242), QColor(60, 110, 180), QColor(20, 30, 60));
        d[32842] = Look(QColor(60, 60, 64), QColor(20, 20, 22), QColor(235, 235, 235));
        d[32843] = Look(QColor(225, 228, 232), QColor(150, 155, 165), QColor(30, 30, 30));
        d[32844] = Look(QColor(240, 240, 240), QColor(120, 170, 220), QColor(0, 0, 0));
        d[32884] = SizedPiece(5.5);
        d[32885] = SizedPiece(7);
        d[32886] = SizedPiece(4);
        d[33059] = With(RedPieceMotif, Sign::Gear);
        d[32906] = [](QPainter& p) {
            p.setPen(Line(kInk, 1.0));
            p.setBrush(QColor(150, 200, 150));
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            p.setBrush(QColor(80, 140, 80));
            p.drawPolygon(QPolygonF({{1.5, 14.5}, {6, 7}, {9, 11}, {11, 8.5}, {14.5, 14.5}}));
            DrawSign(p, Sign::Swap);
        };
        d[32907] = With(BoardMotif, Sign::Swap);
        d[32905] = [](QPainter& p) {
            Board(p);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 150));
            p.drawRect(QRectF(8, 1.5, 6.5, 13));
        };
        d[32855] = [](QPainter& p) {
            p.setPen(Line(kGrain, 0.8));
            p.setBrush(kWood);
            for (qreal x : {1.5, 8.5})
                for (qreal y : {1.5, 8.5}) p.drawRect(QRectF(x, y, 6, 6));
        };
        d[32856] = [](QPainter& p) {
            Board(p);
            p.setPen(Line(kBlue, 1.3));
            p.drawLine(QPointF(3, 3), QPointF(13, 13));
            p.drawPolyline(QPolygonF({{3, 6}, {3, 3}, {6, 3}}));
            p.drawPolyline(QPolygonF({{10, 13}, {13, 13}, {13, 10}}));
        };
        d[33064] = [](QPainter& p) {
            Board(p);
            p.setPen(Line(kRed, 1.6));
            p.drawLine(QPointF(4, 12), QPointF(11, 5));
            p.drawPolyline(QPolygonF({{7.5, 5}, {11, 5}, {11, 8.5}}));
        };
        d[33067] = [](QPainter& p) {
            Board(p, QRectF(1.5, 1.5, 13, 9));
            p.setPen(Line(kInk, 0.9));
            p.setBrush(QColor(30, 40, 70));
            p.drawRect(QRectF(1.5, 11.5, 6, 3.5));
            p.drawRect(QRectF(8.5, 11.5, 6, 3.5));
        };
        d[33089] = [](QPainter& p) {
            Board(p);
            p.setPen(Line(kInk, 0.9));
            p.setBrush(kGold);
            p.drawRoundedRect(QRectF(9, 10.5, 6, 5), 0.8, 0.8);
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(10, 7.5, 4, 6), 0, 180 * 16);
        };
        d[33094] = [](QPainter& p) {
            p.setPen(Line(kGrain, 1.0));
            p.setBrush(kWood);
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            p.setPen(Line(kDark, 0.9));
            for (qreal v = 4.5; v < 14; v += 3) {
                p.drawLine(QPointF(v, 3), QPointF(v, 13));
                p.drawLine(QPointF(3, v), QPointF(13, v));
            }
        };
        d[33120] = [](QPainter& p) {
            Board(p);
            p.setPen(kDark);
            p.setFont(GlyphFont(6));
            p.drawText(QRectF(1, 8, 7, 7), Qt::AlignCenter, QStringLiteral("1"));
            p.drawText(QRectF(8, 8, 7, 7), Qt::AlignCenter, QStringLiteral("9"));
        };
        d[32953] = [](QPainter& p) {
            p.setPen(Line(kInk, 1.0));
            p.setBrush(QColor(220, 220, 220));
            p.drawRect(QRectF(1.5, 5.5, 9, 8));
            p.setBrush(kPaper);
            p.drawRect(QRectF(5.5, 1.5, 9, 8));
            p.setBrush(kBlue);
            p.drawRect(QRectF(5.5, 1.5, 9, 2));
        };
        d[33034] = Speaker;
        d[33133] = [](QPainter& p) {
            Speaker(p);
            DrawSign(p, Sign::Red);
        };
        d[32976] = [](QPainter& p) {
            Globe(p);
            DrawSign(p, Sign::Pause);
        };
        d[32981] = With(ChipMotif, Sign::Pause);
        d[32992] = [](QPainter& p) {
            TwoScreens(p);
            DrawSign(p, Sign::Pause);
        };
        d[33078] = [](QPainter& p) {
            p.setPen(Line(kInk, 1.0));
            p.setBrush(QColor(235, 235, 235));
            p.drawRoundedRect(QRectF(1.5, 4.5, 13, 8), 1.2, 1.2);
            p.setBrush(Qt::white);
            for (qreal x : {3.0, 6.0, 9.0}) p.drawRect(QRectF(x, 6, 2, 2));
            p.drawRect(QRectF(4, 9.5, 8, 1.5));
            DrawSign(p, Sign::Bolt);
        };
        d[33071] = With(Disk, Sign::Clock);
        d[33088] = With(Record, Sign::Turn);
        d[33141] = [](QPainter& p) {
            Record(p);
            DrawSign(p, Sign::Up);
        };
        // Panes shown and hidden from the menu.
        d[32800] = BookMotif;
        d[33118] = [](QPainter& p) { Book(p, kBlue); };
        d[32801] = [](QPainter& p) {
            TextPage(p);
            Piece(p, {11.5, 11.5}, 3.2, true);
        };
        d[32802] = [](QPainter& p) {
            Chip(p);
            DrawSign(p, Sign::Speech);
        };
        d[32803] = Curve;
        d[32804] = Trophy;
        d[32962] = With(Globe, Sign::Speech);
        d[32998] = With(Globe, Sign::Note);
        d[32979] = With(ChipMotif, Sign::Note);
        d[32990] = [](QPainter& p) {
            TwoScreens(p);
            DrawSign(p, Sign::Speech);
        };
        d[33004] = [](QPainter& p) {
            p.setPen(Line(kInk, 1.0));
            p.setBrush(QColor(200, 205, 215));
            for (qreal y : {10.5, 6.5, 2.5}) p.drawRoundedRect(QRectF(2.5, y, 11, 3.5), 1.5, 1.5);
            Piece(p, {11.5, 11.5}, 3.2, true);
        };
        d[33083] = CloudMotif;
        // Help.
        d[33043] = [](QPainter& p) {
            p.setPen(Line(QColor(20, 60, 120), 1.0));
            p.setBrush(kBlue);
            p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
            p.setPen(Qt::white);
            p.setFont(GlyphFont(10));
            p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, QStringLiteral("?"));
        };
        d[33092] = [](QPainter& p) {
            RedPiece(p);
            DrawSign(p, Sign::Up);
        };
        d[57664] = [](QPainter& p) { Piece(p, {8, 8}, 7, true, "帅"); };
        return d;
    }();
    return drawings;
}

QImage Render(const Drawing& drawing, int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(size / 16.0, size / 16.0);
    if (drawing) drawing(p);
    return image;
}

}  // namespace

const std::vector<unsigned>& CommandsWithPictures() {
    static const std::vector<unsigned> ids = [] {
        std::vector<unsigned> list;
        for (const auto& [id, drawing] : Drawings()) list.push_back(id);
        return list;
    }();
    return ids;
}

QImage CommandPicture(unsigned id, int size) {
    const auto& drawings = Drawings();
    const auto it = drawings.find(id);
    return Render(it == drawings.end() ? Drawing() : it->second, size);
}

QImage PanePicture(int index, int size) {
    // The strip's order: book moves, record, cloud and game database, league, online information,
    // online tables, engine output, LAN game, thinking details, score curve.
    static const unsigned kPaneCommands[kPanePictureCount] = {32800, 32801, 33083, 32804, 32962,
                                                              32998, 32979, 32990, 32802, 32803};
    if (index < 0 || index >= kPanePictureCount) return Render({}, size);
    return CommandPicture(kPaneCommands[index], size);
}
