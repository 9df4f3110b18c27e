// Draws the program's own pictures: the commands' pictures (16 and 32 pixels), the strips of pane
// icons, the countdown overlay's background and digit strip, and the program icon. Run it with
// the res/ folder as its argument; it needs the WenQuanYi Zen Hei font, the files it writes do not.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "command_pictures.h"
#include "picture_common.h"

namespace {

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
    p.setFont(BoldGlyphFont(30));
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
    p.setFont(BoldGlyphFont(11));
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

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const char* const tool = "make_pictures";
    const std::optional<QDir> res = OutputFolderArgument(argc, argv, tool);
    if (!res) return 2;
    if (!res->mkpath("commands")) return 1;
    bool ok = true;
    // Each picture at 16 pixels and, for screens scaled by two, at 32 ("@2x").
    for (unsigned id : CommandsWithPictures()) {
        ok &= SavePicture(CommandPicture(id, 16), res->filePath(QStringLiteral("commands/%1.png").arg(id)), tool);
        ok &= SavePicture(CommandPicture(id, 32), res->filePath(QStringLiteral("commands/%1@2x.png").arg(id)), tool);
    }
    for (int size : {16, 32}) {
        QImage strip(size * kPanePictureCount, size, QImage::Format_ARGB32);
        strip.fill(Qt::transparent);
        {
            QPainter p(&strip);
            for (int i = 0; i < kPanePictureCount; ++i) p.drawImage(i * size, 0, PanePicture(i, size));
        }
        ok &= SavePicture(
            strip, res->filePath(size == 16 ? QStringLiteral("pane_icons.png") : QStringLiteral("pane_icons@2x.png")),
            tool);
    }
    ok &= SavePicture(CountdownBackground(), res->filePath("countdown_back.png"), tool);
    ok &= SavePicture(CountdownDigits(), res->filePath("countdown_digits.png"), tool);
    ok &= SavePicture(ProgramIcon(), res->filePath("qorvel.png"), tool);
    if (!res->mkpath("filetypes")) return 1;
    for (const RecordType& type : kRecordTypes)
        ok &= SavePicture(RecordTypeIcon(type), res->filePath(QStringLiteral("filetypes/%1.png").arg(type.extension)),
                          tool);
    return ok ? 0 : 1;
}
