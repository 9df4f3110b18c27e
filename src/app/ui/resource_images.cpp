#include "app/ui/resource_images.h"

#include <QPixmap>

#include "base/program_folder.h"
#include "platform/qt/gbk_qstring.h"

namespace {

QString ResourcePath(const QString& name) {
    return platform::GbkToQString(ProgramFolder()) + QStringLiteral("res/") + name;
}

}  // namespace

QImage LoadResourceImage(const char* name) { return QImage(ResourcePath(QString::fromLatin1(name))); }

QIcon PaneIcon(int index) {
    // One strip at 16 pixels and its twin at 32 for screens scaled by two.
    static const QImage strips[2] = {QImage(ResourcePath(QStringLiteral("pane_icons.png"))),
                                     QImage(ResourcePath(QStringLiteral("pane_icons@2x.png")))};
    QIcon icon;
    for (const QImage& strip : strips) {
        const int size = strip.height();
        if (!strip.isNull() && index >= 0 && (index + 1) * size <= strip.width())
            icon.addPixmap(QPixmap::fromImage(strip.copy(index * size, 0, size, size)));
    }
    return icon;
}
