#include "online/ui/table_list_model.h"

#include <QColor>

#include <algorithm>

#include "platform/qt/gbk_qstring.h"

const int TableListModel::kWidths[kColumns] = {40, 100, 40, 100, 40, 150, 40};

namespace {
const char* const kHeaders[TableListModel::kColumns] = {"桌号", "红方名", "级/血", "黑方名", "级/血", "类型", "观"};
}  // namespace

void TableListModel::Reload(const std::array<online::YTTableInfo, online::kTableCount>& tables,
                            const std::string& userTable) {
    beginResetModel();
    m_tables = tables;
    m_userTable = userTable;
    endResetModel();
}

int TableListModel::TableAt(int row) const {
    if (row < 0 || row >= online::kTableCount) return 0;
    return std::max(m_tables[row].m_nTable, 0);
}

int TableListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : online::kTableCount; }

int TableListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QString TableListModel::CellText(const online::YTTableInfo& table, int column) const {
    switch (column) {
        case 0:
            return QString::number(table.m_nTable);
        case 1:
            return platform::GbkToQString(table.m_szRed);
        case 2:
            return platform::GbkToQString(table.m_szRedLevel);
        case 3:
            return platform::GbkToQString(table.m_szBlack);
        case 4:
            return platform::GbkToQString(table.m_szBlackLevel);
        case 5:
            return platform::GbkToQString(table.m_szType);
        default:
            return QString::number(std::max(table.m_nObservers, 0));
    }
}

QVariant TableListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const online::YTTableInfo& table = m_tables[index.row()];
    if (role == Qt::TextAlignmentRole) return Qt::AlignCenter;
    if (table.m_nTable <= 0) return {};
    if (role == Qt::DisplayRole) return CellText(table, index.column());
    if (role == Qt::ForegroundRole && index.column() == 0 && std::to_string(table.m_nTable) == m_userTable)
        return QColor(Qt::red);
    return {};
}

QVariant TableListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) return {};
    if (role == Qt::DisplayRole) return platform::GbkToQString(kHeaders[section]);
    if (role == Qt::TextAlignmentRole) return Qt::AlignCenter;
    return {};
}
