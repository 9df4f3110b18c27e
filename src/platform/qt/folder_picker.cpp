#include "platform/qt/folder_picker.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/qt/folder_tree.h"
#include "platform/qt/gbk_qstring.h"

FolderPicker::FolderPicker(const QString& title, const QString& name, QWidget* parent)
    : QGroupBox(title, parent),
      m_edit(new QLineEdit(this)),
      m_tree(new CTreeFileForderCtrl(this)),
      m_extra(new QGridLayout) {
    m_edit->setObjectName(name + "Edit");
    m_tree->setObjectName(name + "Tree");
    auto* layout = new QVBoxLayout(this);
    m_extra->addWidget(new QLabel(QString::fromUtf8("目录:"), this), 0, 0);
    m_extra->addWidget(m_edit, 0, 1);
    layout->addLayout(m_extra);
    layout->addWidget(m_tree, 1);
    m_tree->DisplayDrives();
    // Only a click chooses: moving the selection with the keys while browsing leaves the text.
    connect(m_tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { m_edit->setText(platform::GbkToQString(m_tree->GetItemPath(item))); });
}
