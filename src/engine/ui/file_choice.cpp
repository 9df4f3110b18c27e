#include "engine/ui/file_choice.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>

#include "platform/qt/gbk_qstring.h"

namespace {

// Linux engines have no "*.exe": the engine filter keeps folders and executable files.
class ExecutableFilter : public QSortFilterProxyModel {
public:
    explicit ExecutableFilter(QFileDialog* dialog) : QSortFilterProxyModel(dialog), m_dialog(dialog) {}

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        if (m_dialog->selectedNameFilter() != m_dialog->nameFilters().value(0)) return true;
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!files) return true;
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        return info.isDir() || (info.isFile() && info.isExecutable());
    }

private:
    QFileDialog* m_dialog;
};

QString Run(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

void Prepare(QFileDialog& dialog, const QString& objectName, const QStringList& filters) {
    dialog.setObjectName(objectName);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) dialog.selectNameFilter(filters.front());
}

}  // namespace

QString ChooseExistingFile(QWidget* parent, const QString& objectName, const QStringList& filters) {
    QFileDialog dialog(parent);
    Prepare(dialog, objectName, filters);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return Run(dialog);
}

QString ChooseSaveFile(QWidget* parent, const QString& objectName, const QStringList& filters,
                       const QString& initialFolder) {
    QFileDialog dialog(parent);
    Prepare(dialog, objectName, filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(initialFolder);
    return Run(dialog);
}

QString ChooseEngineFile(QWidget* parent, const QString& objectName) {
    QFileDialog dialog(parent);
    Prepare(dialog, objectName, {QString::fromUtf8("引擎文件 (*)"), QString::fromUtf8("所有文件 (*)")});
    dialog.setFileMode(QFileDialog::ExistingFile);
    auto* filter = new ExecutableFilter(&dialog);
    dialog.setProxyModel(filter);
    QObject::connect(&dialog, &QFileDialog::filterSelected, filter, [filter] { filter->invalidate(); });
    return Run(dialog);
}

bool IsExecutableFile(const std::string& gbkPath) {
    const QFileInfo info(platform::GbkToQString(gbkPath));
    return info.isFile() && info.isExecutable();
}
