#pragma once
// A folder box of the tool dialogs: the folder's text and a folder tree
// whose mouse-chosen folder becomes the text.
#include <QGroupBox>

class CTreeFileForderCtrl;
class QLineEdit;
class QGridLayout;

class FolderPicker : public QGroupBox {
public:
    // `name` prefixes the children's object names ("<name>Edit", "<name>Tree").
    FolderPicker(const QString& title, const QString& name, QWidget* parent = nullptr);

    QLineEdit* Edit() const { return m_edit; }
    CTreeFileForderCtrl* Tree() const { return m_tree; }
    // Rows below the folder text and above the tree, for the box's own settings.
    QGridLayout* Extra() const { return m_extra; }

private:
    QLineEdit* m_edit;
    CTreeFileForderCtrl* m_tree;
    QGridLayout* m_extra;
};
