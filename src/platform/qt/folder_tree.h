#pragma once
// A folder browser: the user's home folder and "/" at the root, each folder's subfolders added
// when it is first opened, hidden folders left out. An item's path is the texts from its root
// down; a root's text is its full path ending in "/".
#include <QTreeWidget>

#include <string>

class CTreeFileForderCtrl : public QTreeWidget {
public:
    explicit CTreeFileForderCtrl(QWidget* parent = nullptr);

    // The roots: the home folder and the file system's root.
    void DisplayDrives();
    // A child of parent (or a root) for a folder; nothing for an empty text or path (the parent
    // is returned then). It shows an open button when the folder holds anything to show.
    QTreeWidgetItem* AddItem(const QString& text, const QString& path, QTreeWidgetItem* parent);
    // The item's path (GBK), "/" between the texts unless a text ends with one.
    std::string GetItemPath(const QTreeWidgetItem* item) const;
    // Adds the folder's subfolders under parent: directories that are not hidden. An empty path
    // means the parent's own.
    void AddSubFolders(const QString& path, QTreeWidgetItem* parent);
    // True at the first entry that is a directory (hidden or not) or a file that is not hidden.
    static bool HasEntries(const QString& path);
};
