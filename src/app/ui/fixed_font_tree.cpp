#include "app/ui/fixed_font_tree.h"

CMyTreeCtrl::CMyTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
    setFont(TreeFont());
    m_looks.reserve(17);
}

QFont CMyTreeCtrl::TreeFont() {
    QFont font("MS Gothic");
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(14);
    font.setWeight(QFont::Normal);
    return font;
}

void CMyTreeCtrl::SetItemColorFont(QTreeWidgetItem* item, const Color_Font& look) {
    m_looks.insert(item, look);
    for (int column = 0; column < item->columnCount(); ++column) {
        item->setForeground(column, look.colour);
        item->setFont(column, look.font);
    }
}
