#include "app/ui/resource_images.h"

#include <QFile>
#include <QPixmap>

#include "base/program_folder.h"
#include "platform/qt/gbk_qstring.h"

namespace {

QString ResourcePath(const QString& name) {
    return platform::GbkToQString(ProgramFolder()) + QStringLiteral("res/") + name;
}

}  // namespace

QImage LoadResourceImage(const char* name) { return QImage(ResourcePath(QString::fromLatin1(name))); }

QIcon CommandIcon(unsigned id) {
    const QString path = ResourcePath(QStringLiteral("commands/%1.png").arg(id));
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

QIcon PaneIcon(int index) {
    static const QImage strip(ResourcePath(QStringLiteral("pane_icons.png")));
    if (strip.isNull() || index < 0 || (index + 1) * 16 > strip.width()) return {};
    return QIcon(QPixmap::fromImage(strip.copy(index * 16, 0, 16, 16)));
}
