// Draws the program's own pictures: 16 x 16 images of the toolbar commands, the strip of pane
// icons, the countdown overlay's background and digit strip, and the program icon. Run it with
// the res/ folder as its argument; it needs the WenQuanYi Zen Hei font, the files it writes do not.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

struct Group {
    QColor fill;
    QColor ink;
};

const Group kFile{QColor(52, 101, 164), Qt::white};
const Group kMove{QColor(78, 154, 6), Qt::white};
const Group kBoard{QColor(143, 89, 2), Qt::white};
const Group kEngine{QColor(92, 53, 102), Qt::white};
const Group kLink{QColor(6, 120, 130), Qt::white};
const Group kOnline{QColor(206, 92, 0), Qt::white};
const Group kLeague{QColor(164, 0, 0), Qt::white};

struct Command {
    unsigned id;
    const char* glyph;  // one character (UTF-8), or an arrow name
    const Group* group;
};

const Command kCommands[] = {
    {57600, "新", &kFile},   {57601, "开", &kFile},   {57603, "存", &kFile},   {57664, "?", &kFile},
    {32772, "|<", &kMove},   {32773, "<", &kMove},    {32774, ">", &kMove},    {32775, ">|", &kMove},
    {32810, "编", &kBoard},  {32811, "弃", &kBoard},  {32813, "清", &kBoard},  {32895, "初", &kBoard},
    {32814, "红", &kBoard},  {32815, "黑", &kBoard},  {33111, "换", &kBoard},  {32818, "转", &kBoard},
    {32906, "景", &kBoard},  {32907, "盘", &kBoard},  {32797, "设", &kEngine}, {32798, "黑", &kEngine},
    {32799, "红", &kEngine}, {32808, "后", &kEngine}, {32807, "析", &kEngine}, {32809, "出", &kEngine},
    {33069, "变", &kEngine}, {32891, "管", &kEngine}, {33031, "连", &kLink},   {33032, "断", &kLink},
    {33037, "人", &kLink},   {33033, "同", &kLink},   {33065, "调", &kLink},   {33040, "屏", &kLink},
    {33075, "红", &kLink},   {33076, "黑", &kLink},   {32958, "登", &kOnline}, {32972, "擂", &kOnline},
    {32977, "载", &kOnline}, {32982, "联", &kOnline}, {32890, "赛", &kLeague}, {32894, "续", &kLeague},
    {32900, "停", &kLeague}, {33038, "和", &kLeague}, {32823, "志", &kLeague},
};

// Pane icons, in the strip's order.
const char* const kPaneGlyphs[] = {"库", "谱", "云", "赛", "信", "表", "引", "联", "思", "~"};
const Group* const kPaneGroups[] = {&kFile,   &kMove,   &kLink,   &kLeague, &kOnline,
                                    &kOnline, &kEngine, &kOnline, &kEngine, &kMove};

QFont GlyphFont(int pixels) {
    QFont font("WenQuanYi Zen Hei");
    font.setPixelSize(pixels);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void DrawArrow(QPainter& p, const QString& name, const QColor& ink) {
    p.setBrush(ink);
    p.setPen(Qt::NoPen);
    const bool left = name.contains('<');
    QPolygonF triangle =
        left ? QPolygonF({{11.5, 3.5}, {11.5, 12.5}, {4.5, 8}}) : QPolygonF({{4.5, 3.5}, {4.5, 12.5}, {11.5, 8}});
    if (name.size() == 2) {
        triangle.translate(left ? 1.5 : -1.5, 0);
        p.drawRect(left ? QRectF(3, 3.5, 1.6, 9) : QRectF(11.4, 3.5, 1.6, 9));
    }
    p.drawPolygon(triangle);
}

QImage Tile(const QString& glyph, const Group& group) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(group.fill.darker(130), 1));
    p.setBrush(group.fill);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    if (glyph == "~") {
        p.setPen(QPen(group.ink, 1.6));
        p.drawPolyline(QPolygonF({{2.5, 11}, {5.5, 7}, {8.5, 9.5}, {13.5, 4}}));
    } else if (glyph.contains('<') || glyph.contains('>')) {
        DrawArrow(p, glyph, group.ink);
    } else {
        p.setPen(group.ink);
        p.setFont(GlyphFont(glyph == "?" ? 13 : 12));
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, glyph);
    }
    return image;
}

QImage CountdownBackground() {
    QImage image(80, 60, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 255));  // the overlay's colour key
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(250, 210, 90), 2));
    p.setBrush(QColor(30, 40, 70));
    p.drawRoundedRect(QRect(1, 1, 78, 58), 8, 8);
    return image;
}

QImage CountdownDigits() {
    QImage image(320, 50, QImage::Format_ARGB32);
    image.fill(QColor(30, 40, 70));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font("DejaVu Sans");
    font.setPixelSize(44);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(255, 220, 80));
    for (int digit = 0; digit < 10; ++digit)
        p.drawText(QRect(digit * 32, 0, 32, 50), Qt::AlignCenter, QString::number(digit));
    return image;
}

QImage ProgramIcon() {
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 20, 20), 3));
    p.setBrush(QColor(250, 230, 190));
    p.drawEllipse(QRectF(4, 4, 56, 56));
    p.drawEllipse(QRectF(10, 10, 44, 44));
    p.setPen(QColor(180, 20, 20));
    p.setFont(GlyphFont(30));
    p.drawText(QRectF(0, 0, 64, 64), Qt::AlignCenter, QString::fromUtf8("帅"));
    return image;
}

// The record file types, in the association dialog's order, each with its own colour.
struct RecordType {
    const char* extension;
    QColor band;
};
const RecordType kRecordTypes[] = {
    {"fen", QColor(52, 101, 164)}, {"pgn", QColor(78, 154, 6)},  {"xqf", QColor(164, 0, 0)},
    {"mxq", QColor(206, 92, 0)},   {"che", QColor(92, 53, 102)}, {"chn", QColor(6, 120, 130)},
    {"ccm", QColor(143, 89, 2)},
};

// A 48 x 48 page with its corner folded, a red piece on it and the type's extension on a band.
QImage RecordTypeIcon(const RecordType& type) {
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPolygonF page({{8.5, 2.5}, {31.5, 2.5}, {41.5, 12.5}, {41.5, 45.5}, {8.5, 45.5}});
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(QColor(252, 250, 242));
    p.drawPolygon(page);
    p.setBrush(QColor(220, 218, 208));
    p.drawPolygon(QPolygonF({{31.5, 2.5}, {31.5, 12.5}, {41.5, 12.5}}));
    p.setPen(QPen(QColor(120, 20, 20), 1.5));
    p.setBrush(QColor(250, 230, 190));
    p.drawEllipse(QRectF(14, 8, 17, 17));
    p.setPen(QColor(180, 20, 20));
    p.setFont(GlyphFont(11));
    p.drawText(QRectF(14, 8, 17, 17), Qt::AlignCenter, QString::fromUtf8("帅"));
    p.setPen(Qt::NoPen);
    p.setBrush(type.band);
    p.drawRect(QRectF(4, 29, 40, 13));
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(4, 29, 40, 13), Qt::AlignCenter, QString::fromLatin1(type.extension).toUpper());
    return image;
}

bool Save(const QImage& image, const QString& path) {
    if (image.save(path)) return true;
    std::fprintf(stderr, "make_pictures: cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_pictures RES_FOLDER\n");
        return 2;
    }
    const QDir res(QString::fromLocal8Bit(argv[1]));
    if (!res.mkpath("commands")) return 1;
    bool ok = true;
    for (const Command& command : kCommands)
        ok &= Save(Tile(QString::fromUtf8(command.glyph), *command.group),
                   res.filePath(QStringLiteral("commands/%1.png").arg(command.id)));
    QImage strip(16 * 10, 16, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    {
        QPainter p(&strip);
        for (int i = 0; i < 10; ++i) p.drawImage(i * 16, 0, Tile(QString::fromUtf8(kPaneGlyphs[i]), *kPaneGroups[i]));
    }
    ok &= Save(strip, res.filePath("pane_icons.png"));
    ok &= Save(CountdownBackground(), res.filePath("countdown_back.png"));
    ok &= Save(CountdownDigits(), res.filePath("countdown_digits.png"));
    ok &= Save(ProgramIcon(), res.filePath("qorvel.png"));
    if (!res.mkpath("filetypes")) return 1;
    for (const RecordType& type : kRecordTypes)
        ok &= Save(RecordTypeIcon(type), res.filePath(QStringLiteral("filetypes/%1.png").arg(type.extension)));
    return ok ? 0 : 1;
}
