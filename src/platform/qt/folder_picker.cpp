#include "platform/qt/folder_picker.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/qt/folder_tree.h"
#include "platform/qt/gbk_qstring.h"

FolderPicker::FolderPicker(const QString& title, const QString& name, QWidget* parent)
    : QGroupBox(title, parent),
      edit_(new QLineEdit(this)),
      tree_(new CTreeFileForderCtrl(this)),
      extra_(new QGridLayout) {
    edit_->setObjectName(name + "Edit");
    tree_->setObjectName(name + "Tree");
    auto* layout = new QVBoxLayout(this);
    extra_->addWidget(new QLabel(QString::fromUtf8("目录:"), this), 0, 0);
    extra_->addWidget(edit_, 0, 1);
    layout->addLayout(extra_);
    layout->addWidget(tree_, 1);
    tree_->DisplayDrives();
    // Only a click chooses: moving the selection with the keys while browsing leaves the text.
    connect(tree_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { edit_->setText(platform::GbkToQString(tree_->GetItemPath(item))); });
}
