#include "online/ui/player_info_model.h"

#include <QColor>

#include <algorithm>

#include "platform/qt/gbk_qstring.h"

const int PlayerInfoModel::kWidths[kColumns] = {35, 100, 60, 60, 60, 60};

namespace {
const char* const kHeaders[PlayerInfoModel::kColumns] = {"桌号", "名称", "等级分", "卫冕分", "剩时(s)", "局时(s)"};
const QColor kCellBackground(228, 243, 254);
}  // namespace

void PlayerInfoModel::Reload(const std::array<online::YTPlayerInfo, 2>& rows) {
    beginResetModel();
    std::copy(rows.begin(), rows.end(), m_rows.begin());
    endResetModel();
}

int PlayerInfoModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int PlayerInfoModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant PlayerInfoModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::TextAlignmentRole) return Qt::AlignCenter;
    if (role == Qt::BackgroundRole) return kCellBackground;
    // Dark on the cells' own light blue, whatever the look's text colour.
    if (role == Qt::ForegroundRole) return QColor(Qt::black);
    const online::YTPlayerInfo& row = m_rows[index.row()];
    if (role != Qt::DisplayRole || row.m_szTable.empty()) return {};
    switch (index.column()) {
        case 0:
            return platform::GbkToQString(row.m_szTable);
        case 1:
            return platform::GbkToQString(row.m_szName);
        case 2:
            return QString::number(row.m_nRating);
        case 3:
            return QString::number(row.m_nDefendScore);
        case 4:
            return QString::number(row.m_nTimeLeft);
        default:
            return QString::number(row.m_nGameTime);
    }
}

QVariant PlayerInfoModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) return {};
    if (role == Qt::DisplayRole) return platform::GbkToQString(kHeaders[section]);
    if (role == Qt::TextAlignmentRole) return Qt::AlignCenter;
    return {};
}
