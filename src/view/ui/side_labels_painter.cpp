#include "view/ui/side_labels_painter.h"

#include <QFontMetrics>

#include "platform/qt/gbk_qstring.h"

namespace {

void DrawLabel(QPainter& painter, const SideLabel& label, const std::string& name, const QImage& icon) {
    const ViewRect& r = label.icon;
    if (!icon.isNull()) painter.drawImage(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), icon);
    const QFontMetrics metrics(painter.font());
    auto width = [&metrics](std::string_view run) { return metrics.horizontalAdvance(platform::GbkToQString(run)); };
    const std::vector<std::string> lines =
        WrapNameLines(name, label.widthLimit, label.maxLines, width, label.lastLineTakesRest);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const QString text = platform::GbkToQString(lines[k]);
        const int lineWidth = metrics.horizontalAdvance(text);
        int centre = label.textCentreX;
        if (label.lastLineTakesRest && k == 1) centre += SecondLineShift(lineWidth, label.widthLimit);
        const int top = label.firstLineTop + static_cast<int>(k) * label.lineStep;
        // Centred on its x, hanging from its top, as the text was aligned.
        painter.drawText(QRect(centre - lineWidth / 2 - 1, top, lineWidth + 2, metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
    }
}

}  // namespace

QFont PlayerNameFont() {
    QFont font;
    font.setFamilies(
        {QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(13);
    font.setWeight(QFont::Normal);
    return font;
}

void DrawSideLabels(QPainter& painter, const SideLabels& labels, const PlayerNames& names, const SideIcons& icons) {
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(PlayerNameFont());
    painter.setPen(QColor(255, 255, 255));
    DrawLabel(painter, labels.red, names.red, icons.red);
    DrawLabel(painter, labels.black, names.black, icons.black);
    painter.restore();
}

int NameLineCount(const SideLabel& label, const std::string& name) {
    const QFontMetrics metrics(PlayerNameFont());
    auto width = [&metrics](std::string_view run) { return metrics.horizontalAdvance(platform::GbkToQString(run)); };
    return static_cast<int>(
        WrapNameLines(name, label.widthLimit, label.maxLines, width, label.lastLineTakesRest).size());
}

void DrawNonCaptureCounter(QPainter& painter, const ViewRect& grid, int plies) {
    // 未吃子: %d
    const QString text = platform::GbkToQString("未吃子: ") + QString::number(plies);
    const QFontMetrics extent(PlayerNameFont());
    const int x = (grid.left + grid.right) / 2 - extent.horizontalAdvance(text) / 2 - 4;
    const int y = (grid.top + grid.bottom) / 2 - extent.height() / 2;
    QFont font;
    font.setFamilies(
        {QStringLiteral("SimHei"), QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(16);
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 255));
    painter.drawText(QPoint(x, y + QFontMetrics(font).ascent()), text);
    painter.restore();
}
