#pragma once
// A tree drawn in one fixed-width font (the league pane's tables line up in it), with a colour
// and font of its own for the items that need one.
#include <QColor>
#include <QFont>
#include <QHash>
#include <QTreeWidget>

struct Color_Font {
    QColor colour;
    QFont font;
};

class CMyTreeCtrl : public QTreeWidget {
public:
    explicit CMyTreeCtrl(QWidget* parent = nullptr);

    // The font every item is drawn in unless it has its own: "MS Gothic" at 14 pixels, or the
    // system's fixed-width font where that face is missing.
    static QFont TreeFont();
    void SetItemColorFont(QTreeWidgetItem* item, const Color_Font& look);
    const QHash<QTreeWidgetItem*, Color_Font>& ItemLooks() const { return m_looks; }

private:
    QHash<QTreeWidgetItem*, Color_Font> m_looks;
};
