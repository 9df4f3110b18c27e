#include "view/ui/my_list_ctrl.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

class ListCellPainter : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& colours = option.palette;
        painter->save();
        painter->setPen(QPen(QColor(192, 192, 192), 1));
        painter->setBrush(selected ? colours.highlight() : colours.base());
        painter->drawRect(option.rect.adjusted(-1, -1, -1, -1));
        painter->setPen(selected ? colours.highlightedText().color() : colours.text().color());
        painter->drawText(option.rect.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    // Room for the text's inset from the right edge and as much again on its left.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(8, 0);
    }
};

}  // namespace

CMyListCtrl::CMyListCtrl(QWidget* parent) : QTableWidget(parent) {
    setItemDelegate(new ListCellPainter(this));
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
}

void CMyListCtrl::AutoSizeListColumn() {
    setUpdatesEnabled(false);
    const int contents = sizeHintForColumn(0);
    const int header = horizontalHeader()->sectionSizeHint(0);
    setColumnWidth(0, std::max(contents, header));
    setUpdatesEnabled(true);
}
