#include "platform/qt/folder_tree.h"

#include <QDir>
#include <QFileIconProvider>

#include "platform/qt/gbk_qstring.h"

CTreeFileForderCtrl::CTreeFileForderCtrl(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (item->childCount() == 0) AddSubFolders(QString(), item);
    });
}

void CTreeFileForderCtrl::DisplayDrives() {
    QString home = QDir::homePath();
    if (!home.endsWith('/')) home += '/';
    AddItem(home, home, nullptr);
    if (home != "/") AddItem("/", "/", nullptr);
}

QTreeWidgetItem* CTreeFileForderCtrl::AddItem(const QString& text, const QString& path, QTreeWidgetItem* parent) {
    if (text.isEmpty() || path.isEmpty()) return parent;
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, text);
    static const QFileIconProvider icons;
    item->setIcon(0, icons.icon(QFileIconProvider::Folder));
    item->setChildIndicatorPolicy(HasEntries(path) ? QTreeWidgetItem::ShowIndicator
                                                   : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    return item;
}

std::string CTreeFileForderCtrl::GetItemPath(const QTreeWidgetItem* item) const {
    QString path;
    for (; item; item = item->parent()) {
        QString text = item->text(0);
        if (!text.endsWith('/')) text += '/';
        path = text + path;
    }
    if (path.size() > 1 && path.endsWith('/')) path.chop(1);
    return platform::QStringToGbk(path);
}

void CTreeFileForderCtrl::AddSubFolders(const QString& path, QTreeWidgetItem* parent) {
    const QString folder = path.isEmpty() ? platform::GbkToQString(GetItemPath(parent)) : path;
    const QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        AddItem(entry.fileName(), entry.absoluteFilePath(), parent);
}

// A hidden folder counts here (it is left out only when the folder opens), a hidden file does not.
bool CTreeFileForderCtrl::HasEntries(const QString& path) {
    const QDir dir(path);
    return !dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty() ||
           !dir.entryList(QDir::Files).isEmpty();
}
